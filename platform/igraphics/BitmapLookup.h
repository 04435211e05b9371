#pragma once
// Where an editor bitmap is looked for: the scale variants in their search order, and the
// places each variant may lie.

#include <string>
#include <vector>

namespace iplug::igraphics {

// The requested scale first; then 3 unless it was 3; then the scales below the last one
// tried, down to 1, never repeating one: 1 -> 1, 3, 2; 2 -> 2, 3, 1; 3 -> 3, 2, 1.
std::vector<int> BitmapScaleSearchOrder(int requestedScale);

// The file name of a scale variant: the name itself at scale 1, "NAME@2x.EXT" at scale 2.
std::string ScaledBitmapName(const std::string& fileName, int scale);

// Only png, jpg and jpeg files are editor bitmaps.
bool HasBitmapExtension(const std::string& fileName);

// Where a plug-in's bitmaps lie. The plug-in fills it in; this layer knows no product.
struct BundleResources {
  std::string bundleID;              // empty: there is no bundle to look in
  std::string installedDirVariable;  // an environment variable naming an installed copy
  std::string builtDir;              // the bundle's resources when that variable is unset
  std::string sharedSubPath;         // MUSIC/<sharedSubPath>/Resources; empty: not looked in
};

// The bundle's resources folder: $installedDirVariable when set, else builtDir. Empty for an
// empty identifier.
std::string BundleResourcesDir(const BundleResources& resources);

// The user's Music folder: $XDG_MUSIC_DIR, else $HOME/Music. Empty when neither is known.
std::string UserMusicDir();

// The first existing file for the name: in the bundle's resources, then in
// MUSIC/<sharedSubPath>/Resources, then the name itself as an absolute path. Empty when
// none exists or the extension is not a bitmap's.
std::string LocateBitmapFile(const std::string& fileName, const BundleResources& resources);

}  // namespace iplug::igraphics
