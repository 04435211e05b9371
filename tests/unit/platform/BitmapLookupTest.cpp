// Where editor bitmaps are looked for, in which scale order, and what a load gives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "../editor/EditorTestSupport.h"
#include "platform/igraphics/BitmapLookup.h"

using namespace iplug::igraphics;
using namespace testsupport;

TEST(BitmapLookup, ScaleSearchOrder) {
  const struct {
    int requested;
    std::vector<int> order;
  } cases[] = {{1, {1, 3, 2}}, {2, {2, 3, 1}}, {3, {3, 2, 1}}, {0, {1, 3, 2}}};
  for (const auto& c : cases) EXPECT_EQ(BitmapScaleSearchOrder(c.requested), c.order) << c.requested;
}

TEST(BitmapLookup, ScaledVariantNames) {
  EXPECT_EQ(ScaledBitmapName("untitled222-6.png", 1), "untitled222-6.png");
  EXPECT_EQ(ScaledBitmapName("untitled222-6.png", 2), "untitled222-6@2x.png");
  EXPECT_EQ(ScaledBitmapName("Green LED.png", 3), "Green LED@3x.png");
  EXPECT_EQ(ScaledBitmapName("a.b.jpeg", 2), "a.b@2x.jpeg");
}

TEST(BitmapLookup, OnlyPngAndJpegAreBitmaps) {
  for (const char* ok : {"a.png", "a.jpg", "a.jpeg", "A.PNG"}) EXPECT_TRUE(HasBitmapExtension(ok)) << ok;
  for (const char* no : {"a.svg", "a", "a.png.txt", "dir.png/a"}) EXPECT_FALSE(HasBitmapExtension(no)) << no;
}

// The bundle first, then MUSIC/ZazuzodOrived/Resources, then an absolute path.
TEST(BitmapLookup, LooksInTheBundleThenTheMusicFolderThenAnAbsolutePath) {
  ScratchDir bundle, music, elsewhere;
  std::filesystem::create_directories(music / "ZazuzodOrived/Resources");
  EnvGuard b("ZAZUZOD_RESOURCES", bundle.Path());
  EnvGuard m("XDG_MUSIC_DIR", music.Path());
  const BundleResources id{"id", "ZAZUZOD_RESOURCES", "", "ZazuzodOrived"};
  BundleResources noID = id;
  noID.bundleID = "";

  WritePng(music / "ZazuzodOrived/Resources/x.png", 2, 2);
  EXPECT_EQ(LocateBitmapFile("x.png", id), music / "ZazuzodOrived/Resources/x.png");
  WritePng(bundle / "x.png", 2, 2);
  EXPECT_EQ(LocateBitmapFile("x.png", id), bundle / "x.png");
  // Without a bundle identifier there is no bundle to look in.
  EXPECT_EQ(LocateBitmapFile("x.png", noID), music / "ZazuzodOrived/Resources/x.png");

  WritePng(elsewhere / "y.png", 2, 2);
  EXPECT_EQ(LocateBitmapFile(elsewhere / "y.png", id), elsewhere / "y.png");
  EXPECT_EQ(LocateBitmapFile("y.png", id), "");
  // A relative path does not reach out of the places looked in.
  EXPECT_EQ(LocateBitmapFile("../" + elsewhere.Path().filename().string() + "/y.png", id), "");
}

class LoadBitmapTest : public ::testing::Test {
 protected:
  LoadBitmapTest() : bundleEnv("ZAZUZOD_RESOURCES", bundle.Path()), musicEnv("XDG_MUSIC_DIR", music.Path()) {
    g.SetBundleResources({"com.vexla.ZazuzodOrived.AUv3", "ZAZUZOD_RESOURCES", "", "ZazuzodOrived"});
  }
  ScratchDir bundle, music;
  EnvGuard bundleEnv, musicEnv;
  RecordingDelegate dlg;
  IGraphicsCairo g{dlg, 664, 600};
};

// A knob requested at scale 2: its 2x variant, else its 3x variant, else the file itself.
TEST_F(LoadBitmapTest, SizeInPointsIsThePixelSizeOverTheVariantsScale) {
  WritePng(bundle / "k.png", 30, 930);
  IBitmap only1x = g.LoadBitmap("k.png", 31, false, 2);
  ASSERT_TRUE(only1x.IsValid());
  EXPECT_EQ(only1x.GetScale(), 1);
  EXPECT_EQ(only1x.W(), 30);
  EXPECT_EQ(only1x.FH(), 30);

  WritePng(bundle / "m@3x.png", 90, 2790);
  WritePng(bundle / "m.png", 30, 930);
  IBitmap from3x = g.LoadBitmap("m.png", 31, false, 2);
  EXPECT_EQ(from3x.GetScale(), 3);
  EXPECT_EQ(from3x.W(), 30);

  WritePng(bundle / "n@2x.png", 61, 1861);  // odd pixel sizes: whole-number division
  WritePng(bundle / "n@3x.png", 90, 2790);
  IBitmap from2x = g.LoadBitmap("n.png", 31, false, 2);
  EXPECT_EQ(from2x.GetScale(), 2);
  EXPECT_EQ(from2x.W(), 30);
  EXPECT_EQ(from2x.H(), 930);
  EXPECT_EQ(from2x.FH(), 30);
}

TEST_F(LoadBitmapTest, TheCacheKeepsOneDecodedImagePerNameAndScale) {
  WritePng(bundle / "b@2x.png", 20, 40);
  IBitmap first = g.LoadBitmap("b.png", 2, false, 2);
  std::filesystem::remove(bundle / "b@2x.png");
  IBitmap second = g.LoadBitmap("b.png", 2, false, 2);
  ASSERT_TRUE(second.IsValid());
  EXPECT_EQ(first.GetAPIBitmap(), second.GetAPIBitmap());
}

TEST_F(LoadBitmapTest, AMissingFileGivesAnEmptyHandleAndOneMessageNamingIt) {
  testing::internal::CaptureStderr();
  IBitmap a = g.LoadBitmap("gone.png", 3, false, 3);
  IBitmap b = g.LoadBitmap("gone.png", 3, false, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(a.W(), 0);
  EXPECT_EQ(a.N(), 0);
  EXPECT_NE(err.find("\"gone.png\" not found"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(LoadBitmapTest, AFileThatIsNotAnImageIsReportedAndLeftOut) {
  {
    std::FILE* f = std::fopen((bundle / "bad.png").c_str(), "w");
    std::fputs("not a png", f);
    std::fclose(f);
  }
  testing::internal::CaptureStderr();
  IBitmap bad = g.LoadBitmap("bad.png", 1, false, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(bad.IsValid());
  EXPECT_NE(err.find("\"bad.png\" cannot be decoded"), std::string::npos) << err;
}

// ---- Files that ask for more than a bitmap may take ----

namespace {
std::string LoadErrors(IGraphicsCairo& g, const char* name, bool* loaded = nullptr) {
  testing::internal::CaptureStderr();
  const bool valid = g.LoadBitmap(name, 1, false, 1).IsValid();
  if (loaded) *loaded = valid;
  return testing::internal::GetCapturedStderr();
}
}  // namespace

// The bound is on pixels, not on each side: a filmstrip may be longer than the editor.
TEST_F(LoadBitmapTest, NoBitmapMayHoldMorePixelsThanTheWholeEditorAtScaleTwo) {
  EXPECT_EQ(g.GetBitmapLimits().maxPixels, 1328 * 1200);
  const struct {
    int w, h;
    bool loads;
  } cases[] = {{1328, 1200, true}, {1329, 1200, false}, {1328, 1201, false}, {60, 26560, true},
               {61, 26560, false}, {60, 1860, true},    {54, 630, true}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    WritePng(bundle / name, c.w, c.h);
    bool loaded = false;
    const std::string err = LoadErrors(g, name.c_str(), &loaded);
    EXPECT_EQ(loaded, c.loads) << name;
    if (c.loads) {
      EXPECT_EQ(err, "") << name;
    } else {
      EXPECT_EQ(err,
                "editor bitmap \"" + name + "\" is too large (" + (bundle / name) + ": " +
                    std::to_string(c.w) + " x " + std::to_string(c.h) +
                    " pixels, more than the 1593600 of the whole editor at scale 2); the controls that use "
                    "it are left out\n");
    }
  }
}

// A header claiming 16384 x 16384 over a few bytes of data is refused from the header alone,
// in one message however often the bitmap is asked for.
TEST_F(LoadBitmapTest, AHeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
  WriteZeroPng(bundle / "huge.png", 16384, 16384, 1000);
  bool loaded = true;
  const std::string err = LoadErrors(g, "huge.png", &loaded) + LoadErrors(g, "huge.png");
  EXPECT_FALSE(loaded);
  EXPECT_NE(err.find("\"huge.png\" is too large (" + (bundle / "huge.png") + ": 16384 x 16384 pixels"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Data that inflates past what the picture holds, and a file longer than any picture within
// the bound needs, are refused without being held in memory.
TEST_F(LoadBitmapTest, DataBeyondWhatThePictureHoldsIsRefused) {
  WriteZeroPng(bundle / "fits.png", 64, 64, (64 * 4 + 1) * 64);
  WriteZeroPng(bundle / "bomb.png", 1, 1, 64u << 20);
  WriteZeroPng(bundle / "long.png", 2, 2, 100);
  std::filesystem::resize_file(bundle / "long.png", uintmax_t(g.GetBitmapLimits().maxFileBytes) + 1);
  bool loaded = false;
  EXPECT_EQ(LoadErrors(g, "fits.png", &loaded), "");
  EXPECT_TRUE(loaded);
  std::string err = LoadErrors(g, "bomb.png", &loaded);
  EXPECT_FALSE(loaded);
  EXPECT_NE(
      err.find("\"bomb.png\" is too large (" + (bundle / "bomb.png") + ": decoding it takes more than "),
      std::string::npos)
      << err;
  err = LoadErrors(g, "long.png", &loaded);
  EXPECT_FALSE(loaded);
  EXPECT_NE(err.find("\"long.png\" is too large (" + (bundle / "long.png") + ": " +
                     std::to_string(g.GetBitmapLimits().maxFileBytes + 1) + " bytes, more than "),
            std::string::npos)
      << err;
}

// A FIFO, a device, a folder or a link loop under a bitmap's name is never opened: the
// bitmap is not found, and nothing waits for a writer.
TEST_F(LoadBitmapTest, WhatIsNotARegularFileIsNotABitmap) {
  ASSERT_EQ(::mkfifo((bundle / "fifo.png").c_str(), 0600), 0);
  ASSERT_EQ(::mknod((bundle / "device.png").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  std::filesystem::create_directory(bundle / "folder.png");
  std::filesystem::create_symlink(bundle / "loop.png", bundle / "loop.png");
  for (const char* name : {"fifo.png", "device.png", "folder.png", "loop.png"}) {
    bool loaded = true;
    const std::string err = LoadErrors(g, name, &loaded);
    EXPECT_FALSE(loaded) << name;
    EXPECT_NE(err.find(std::string("\"") + name + "\" not found"), std::string::npos) << err;
  }
}

// Names and folders may hold any byte; the message stays one line that shows them.
TEST_F(LoadBitmapTest, TheMessagesQuoteControlCharactersInNamesAndPaths) {
  ScratchDir odd;
  const std::filesystem::path folder = odd / "res\n\x1b[2J";
  std::filesystem::create_directory(folder);
  EnvGuard b("ZAZUZOD_RESOURCES", folder);
  std::ofstream(folder / "bad.png") << "not a png";
  const std::string quoted = odd.Path().string() + "/res\\n\\x1b[2J";
  std::string err = LoadErrors(g, "bad.png");
  EXPECT_EQ(err, "editor bitmap \"bad.png\" cannot be decoded (" + quoted +
                     "/bad.png); the controls that use it are left out\n");
  err = LoadErrors(g, "gone\t.png");
  EXPECT_NE(err.find("\"gone\\t.png\" not found (looked in " + quoted + " and in "), std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
}

// A background at the bound, drawn at scale 2, is its file's pixels exactly.
TEST_F(LoadBitmapTest, ABitmapAtTheBoundIsDrawnPixelForPixel) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1328, 1200);
  cairo_surface_flush(source);
  unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  uint32_t seed = 1;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1328; ++x) {
      seed = seed * 1664525u + 1013904223u;
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | (seed >> 8);
    }
  cairo_surface_mark_dirty(source);
  ASSERT_EQ(cairo_surface_write_to_png(source, (bundle / "bg@2x.png").c_str()), CAIRO_STATUS_SUCCESS);

  OffscreenView parent;
  parent.backingScaleFactor = 2;
  g.OpenWindow(&parent);
  ASSERT_NE(g.AttachBackground("bg.png"), nullptr);
  g.Draw();
  cairo_surface_t* drawn = g.GetSurface();
  cairo_surface_flush(drawn);
  ASSERT_EQ(cairo_image_surface_get_width(drawn), 1328);
  ASSERT_EQ(cairo_image_surface_get_height(drawn), 1200);
  int differing = 0;
  for (int y = 0; y < 1200; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(data + y * stride);
    const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(drawn) +
                                                      y * cairo_image_surface_get_stride(drawn));
    for (int x = 0; x < 1328; ++x) differing += a[x] != b[x];
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(source);
}

namespace jpeg {
// An 8 x 8 grey JPEG in pieces: the start with its quantisation table, a frame header
// (0xC0 baseline, 0xC2 progressive), a Huffman table of one code of length 1 for the value
// 0 (no DC difference, end of block), and a scan with its one byte of data.
const std::string kStart = std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7) + std::string(64, '\x01');
const std::string kEnd = "\xFF\xD9";
std::string Frame(char kind) {
  return std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13).replace(1, 1, 1, kind);
}
std::string Table(char classAndNumber) {
  return std::string("\xFF\xC4\x00\x14", 4) + classAndNumber + '\x01' + std::string(15, '\0') + '\0';
}
std::string Scan(char tables, char from, char to, char approximation) {
  return std::string("\xFF\xDA\x00\x08\x01\x01", 6) + tables + from + to + approximation + '\x3F';
}
}  // namespace jpeg

// What the decoder would trip over in a JPEG's segments is refused before decoding: a scan
// that uses a Huffman table the file has not defined (its memory would be read as one), a
// table of more codes than the decoder has room for, also when its counts run past the
// segment's length as the decoder reads them.
TEST_F(LoadBitmapTest, AJpegWhoseHuffmanTablesTheDecoderCannotHoldIsRefused) {
  using namespace jpeg;
  const std::string undefined = "a JPEG scan uses a Huffman table the file has not defined";
  const std::string tooMany = "a JPEG Huffman table of 272 codes, more than 256";
  const std::string counts(16, '\x11');
  const struct {
    const char* name;
    std::string file;
    std::string problem;  // empty: it loads
  } cases[] = {
      {"baseline.jpg", kStart + Frame('\xC0') + Table('\x00') + Table('\x10') + Scan('\x00', 0, 63, 0) + kEnd,
       ""},
      // A progressive DC scan uses no AC table, whatever it names.
      {"progressive.jpg",
       kStart + Frame('\xC2') + Table('\x00') + Scan('\x01', 0, 0, 0) + Table('\x10') +
           Scan('\x00', 1, 63, 0) + kEnd,
       ""},
      {"no-ac.jpg", kStart + Frame('\xC0') + Table('\x00') + Scan('\x00', 0, 63, 0) + kEnd, undefined},
      {"ac-first.jpg", kStart + Frame('\xC2') + Table('\x00') + Scan('\x00', 1, 63, 0) + Table('\x10') + kEnd,
       undefined},
      {"many-codes.jpg",
       kStart + Frame('\xC0') + std::string("\xFF\xC4\x01\x23\x00", 5) + counts + std::string(272, '\0') +
           kEnd,
       tooMany},
      // The decoder takes fill bytes before the first marker too.
      {"filled.jpg",
       std::string(8, '\xFF') + kStart.substr(1) + Frame('\xC0') + Table('\x00') + Scan('\x00', 0, 63, 0) +
           kEnd,
       undefined},
      {"past-length.jpg", kStart + Frame('\xC0') + std::string("\xFF\xC4\x00\x03\x00", 5) + counts + kEnd,
       tooMany},
  };
  for (const auto& c : cases) {
    std::ofstream(bundle / c.name, std::ios::binary) << c.file;
    bool loaded = c.problem.empty();
    const std::string err = LoadErrors(g, c.name, &loaded);
    EXPECT_EQ(loaded, c.problem.empty()) << c.name << ": " << err;
    if (!c.problem.empty()) {
      EXPECT_EQ(err, "editor bitmap \"" + std::string(c.name) + "\" cannot be decoded (" + (bundle / c.name) +
                         ": " + c.problem + "); the controls that use it are left out\n");
    }
  }
  // A file that ends where a segment's length or a scan's table should be is the decoder's
  // to refuse.
  const std::pair<const char*, std::string> cuts[] = {{"cut-length.jpg", "\xFF\xDB"},
                                                      {"cut-table.jpg", "\xFF\xDA\x00\x08\x01\x01"}};
  for (const auto& [name, cut] : cuts) {
    std::ofstream(bundle / name, std::ios::binary) << kStart + Frame('\xC0') + cut;
    EXPECT_EQ(LoadErrors(g, name), "editor bitmap \"" + std::string(name) + "\" cannot be decoded (" +
                                       (bundle / name) + "); the controls that use it are left out\n");
  }
}

// Every scan of a JPEG decodes the whole picture again: a file of more scans than an encoder
// writes is refused before any is decoded.
TEST_F(LoadBitmapTest, AJpegOfMoreScansThanAnEncoderWritesIsRefused) {
  using namespace jpeg;
  std::string file = kStart + Frame('\xC0') + Table('\x00') + Table('\x10');
  for (int i = 0; i < 100; ++i) file += Scan('\x00', 0, 63, 0);
  std::ofstream(bundle / "100.jpg", std::ios::binary) << file + kEnd;
  std::ofstream(bundle / "101.jpg", std::ios::binary) << file + Scan('\x00', 0, 63, 0) + kEnd;
  bool loaded = false;
  EXPECT_EQ(LoadErrors(g, "100.jpg", &loaded), "");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(LoadErrors(g, "101.jpg", &loaded),
            "editor bitmap \"101.jpg\" cannot be decoded (" + (bundle / "101.jpg") +
                ": more than 100 JPEG scans); the controls that use it are left out\n");
  EXPECT_FALSE(loaded);
}
