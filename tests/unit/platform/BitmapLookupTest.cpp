// Where editor bitmaps are looked for, in which scale order, and what a load gives.

#include <gtest/gtest.h>

#include <algorithm>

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
