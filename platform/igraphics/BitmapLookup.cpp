/*
 * Turns the name of an editor bitmap into a path on disk. A caller takes the scales in search
 * order, builds the name of each variant and asks where that file lies; the first path that is not
 * empty wins. Failure is an empty string and it carries through: an empty folder joins to an empty
 * path, which does not count as a regular file. Nothing is kept between calls, so a changed
 * environment variable takes effect at the next lookup.
 */
#include "BitmapLookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace iplug::igraphics {

std::vector<int> BitmapScaleSearchOrder(int requestedScale) {
  const int s = std::max(requestedScale, 1);
  std::vector<int> order{s};
  if (s != 3) order.push_back(3);
  // The last scale queued is 3 at this point, so a larger one is tried only when requested: 4
  // gives 4, 3, 2, 1. The find keeps a requested 1 or 2 from being queued twice.
  for (int k = order.back() - 1; k >= 1; --k)
    if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
  return order;
}

namespace {
std::string::size_type ExtensionDot(const std::string& name) {
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('/');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
  // Without this an unknown folder would turn into "/name", a file in the root directory.
  if (dir.empty()) return {};
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}
}  // namespace

std::string ScaledBitmapName(const std::string& fileName, int scale) {
  if (scale == 1) return fileName;
  const auto dot = ExtensionDot(fileName);
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
  return stem + "@" + std::to_string(scale) + "x" + ext;
}

bool HasBitmapExtension(const std::string& fileName) {
  const auto dot = ExtensionDot(fileName);
  if (dot == std::string::npos) return false;
  std::string ext = fileName.substr(dot + 1);
  // The parameter is unsigned because tolower is undefined for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

std::string BundleResourcesDir(const BundleResources& resources) {
  if (resources.bundleID.empty()) return {};
  const char* installed =
      resources.installedDirVariable.empty() ? nullptr : std::getenv(resources.installedDirVariable.c_str());
  // A variable that is set but empty counts as unset.
  if (installed && *installed) return installed;
  return resources.builtDir;
}

std::string UserMusicDir() {
  const char* music = std::getenv("XDG_MUSIC_DIR");
  if (music && *music) return music;
  const char* home = std::getenv("HOME");
  if (home && *home) return Join(home, "Music");
  return {};
}

std::string LocateBitmapFile(const std::string& fileName, const BundleResources& resources) {
  if (fileName.empty() || !HasBitmapExtension(fileName)) return {};
  // A bare file name only: a name with a folder in it is taken as a path alone.
  if (fileName.find('/') == std::string::npos) {
    const std::string inBundle = Join(BundleResourcesDir(resources), fileName);
    if (IsRegularFile(inBundle)) return inBundle;
    if (!resources.sharedSubPath.empty()) {
      const std::string shared =
          Join(Join(Join(UserMusicDir(), resources.sharedSubPath), "Resources"), fileName);
      if (IsRegularFile(shared)) return shared;
    }
  }
  if (fileName.front() == '/' && IsRegularFile(fileName)) return fileName;
  return {};
}

}  // namespace iplug::igraphics
