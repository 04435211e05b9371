// Drawing: the glitch display's shapes, the clip of each control, disabled controls at a
// quarter weight, and the surface written as PNG.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/IDrawRect.h"

using namespace iplug::igraphics;
using namespace testsupport;

namespace {

bool Is(const Pixel& p, int r, int g, int b) { return p.a == 255 && p.r == r && p.g == g && p.b == b; }

class DrawingTest : public ::testing::Test {
 protected:
  void Open(int scale) {
    parent.backingScaleFactor = scale;
    g.OpenWindow(&parent);
    display = new IDrawRect(IRECT(115, 475, 243, 555), 46, IActionFunction());
    g.AttachControl(display);
  }
  // The display of the example: 4 slices over 120 points from x 119, slice start 149,
  // playhead 164.
  void Example() {
    display->originX = 119;
    display->stepWidth = 30;
    display->markerCount = 4;
    display->sliceX = 149;
    display->playheadX = 164;
    display->SetDirty(false);
    g.Draw();
  }
  Pixel At(double x, double y) { return PixelAt(g.GetSurface(), x, y, g.GetScreenScale()); }

  RecordingDelegate dlg;
  OffscreenView parent;
  IGraphicsCairo g{dlg, 664, 600};
  IDrawRect* display = nullptr;
};

}  // namespace

TEST_F(DrawingTest, TheGlitchDisplayDrawsMarkersSliceLineBandAndPlayhead) {
  Open(1);
  Example();
  EXPECT_TRUE(Is(At(164.5, 500.5), 255, 255, 0));    // playhead, right of the band
  EXPECT_TRUE(Is(At(164.5, 484.5), 255, 255, 0));    // its top end at y 484
  EXPECT_TRUE(Is(At(155.5, 490.5), 255, 127, 0));    // band from 149 to 164, y 485 to 505
  EXPECT_TRUE(Is(At(155.5, 495.5), 255, 127, 0));    // the band lies over the slice line
  EXPECT_TRUE(Is(At(172.5, 495.5), 240, 240, 240));  // slice line from 149 to 179 at y 495
  EXPECT_FALSE(Is(At(181.5, 495.5), 240, 240, 240));
  for (double x : {119.0, 149.0, 179.0, 209.0}) EXPECT_TRUE(Is(At(x, 507), 255, 255, 255)) << x;
  EXPECT_FALSE(Is(At(239, 507), 255, 255, 255));
  EXPECT_FALSE(Is(At(155.5, 480.5), 255, 127, 0));
}

TEST_F(DrawingTest, NoBandOnceThePlayheadIsAWholeSliceAway) {
  Open(1);
  Example();
  display->playheadX = 179;
  display->SetDirty(false);
  g.Draw();
  EXPECT_FALSE(Is(At(160.5, 490.5), 255, 127, 0));
  // Within a slice to the left (reversed playback): the span between is filled.
  display->playheadX = 140;
  display->SetDirty(false);
  g.Draw();
  EXPECT_TRUE(Is(At(145.5, 490.5), 255, 127, 0));
}

// The rectangle grown by 0.75 points, aligned outward to whole pixels.
TEST_F(DrawingTest, EachControlIsClippedToItsRectangleGrownAndPixelAligned) {
  Open(1);
  EXPECT_EQ(g.ControlClip(*display), IRECT(114, 474, 244, 556));
  IDrawRect odd(IRECT(10.3f, 10, 20, 20), -1, IActionFunction());
  EXPECT_EQ(g.ControlClip(odd), IRECT(9, 9, 21, 21));
  Example();
  display->playheadX = 100;  // left of the display: clipped away
  display->stepWidth = 0;
  display->SetDirty(false);
  g.Draw();
  EXPECT_FALSE(Is(At(100.5, 495.5), 255, 255, 0));
  display->playheadX = 114.5;  // covers x 113.5 to 115.5, of which 114 to 115 lies in the clip
  display->SetDirty(false);
  g.Draw();
  EXPECT_TRUE(Is(At(114.5, 495.5), 255, 255, 0));
  EXPECT_FALSE(Is(At(113.5, 495.5), 255, 255, 0));
}

TEST_F(DrawingTest, AtScreenScaleTwoTheSurfaceHasTwiceThePixels) {
  Open(2);
  EXPECT_EQ(g.GetScreenScale(), 2);
  EXPECT_EQ(cairo_image_surface_get_width(g.GetSurface()), 1328);
  EXPECT_EQ(cairo_image_surface_get_height(g.GetSurface()), 1200);
  Example();
  EXPECT_TRUE(Is(At(164.5, 500.5), 255, 255, 0));
  EXPECT_TRUE(Is(At(155.5, 490.5), 255, 127, 0));
}

TEST_F(DrawingTest, ADisabledBitmapIsDrawnAtAQuarterWeight) {
  ScratchDir dir;
  WritePng(dir / "solid.png", 20, 20);  // (51, 102, 153)
  Open(1);
  IBitmap solid = g.LoadBitmap((dir / "solid.png").c_str(), 1, false, 1);
  ASSERT_TRUE(solid.IsValid());
  auto* c = new IBitmapControl(10, 10, solid, kNoParameter);
  g.AttachControl(c);
  g.Draw();
  EXPECT_TRUE(Is(At(15, 15), 51, 102, 153));
  c->SetDisabled(true);
  g.Draw();
  const Pixel p = At(15, 15);  // over the cleared black
  EXPECT_NEAR(p.r, 51 / 4, 1);
  EXPECT_NEAR(p.g, 102 / 4, 1);
  EXPECT_NEAR(p.b, 153 / 4, 1);
  c->Hide(true);
  g.Draw();
  EXPECT_TRUE(Is(At(15, 15), 0, 0, 0));
}

TEST_F(DrawingTest, TheSurfaceIsWrittenAsPng) {
  ScratchDir dir;
  Open(1);
  Example();
  std::string error;
  ASSERT_TRUE(g.WritePNG((dir / "e.png").c_str(), &error)) << error;
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 664);
  EXPECT_TRUE(Is(PixelAt(png, 164.5, 500.5), 255, 255, 0));
  cairo_surface_destroy(png);
  EXPECT_FALSE(g.WritePNG((dir / "no/such/dir.png").c_str(), &error));
  EXPECT_FALSE(error.empty());
}
