// The stock bitmap controls: frames for values, knob and fader drags, wheel, double click,
// switch presses, the mouse search, disabling and hiding, and values from the host.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/EditorBitmaps.h"

using namespace iplug::igraphics;
using namespace testsupport;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() : installed("ZAZUZOD_RESOURCES", std::nullopt) {
    // Has to come before the loads below, which find their files through these resources.
    g.SetBundleResources(EditorBundleResources("com.vexla.ZazuzodOrived.AUv3", ""));
    knob = g.LoadBitmap(kKnobBitmap.fileName, kKnobBitmap.frames, false, kKnobBitmap.requestedScale);
    fader = g.LoadBitmap(kFaderBitmap.fileName, kFaderBitmap.frames, false, kFaderBitmap.requestedScale);
    button = g.LoadBitmap(kSwitchBitmap.fileName, kSwitchBitmap.frames, false, kSwitchBitmap.requestedScale);
    pink = g.LoadBitmap(kSevenPositionBitmap.fileName, kSevenPositionBitmap.frames, false, 2);
    led = g.LoadBitmap(kLedBitmap.fileName, kLedBitmap.frames, false, kLedBitmap.requestedScale);
  }
  template <typename T>
  T* Attach(T* c) {
    // Attaching order matters: where controls overlap, the mouse finds the one attached last.
    g.AttachControl(c);
    return c;
  }
  // Press, move by dY, release: a drag as the editor gets it.
  void Drag(IControl* c, float dY, IMouseMod mod = {}) {
    // The press lands one point inside the top left corner. A negative dY moves up and raises the
    // value; the whole distance arrives as a single move, which may end far outside the control.
    const float x = c->GetRECT().L + 1, y = c->GetRECT().T + 1;
    g.OnMouseDown(x, y, mod);
    g.OnMouseDrag(x, y + dY, 0, dY, mod);
    g.OnMouseUp(x, y + dY, mod);
  }
  void Click(IControl* c) {
    const float x = c->GetRECT().L + 1, y = c->GetRECT().T + 1;
    g.OnMouseDown(x, y, {});
    g.OnMouseUp(x, y, {});
  }

  // Declared first, so it is in place before the constructor body asks for the resources and is
  // undone last.
  EnvGuard installed;
  // Declared before g, which is built with a reference to it and so must be destroyed first.
  RecordingDelegate dlg;
  IGraphicsCairo g{dlg, 664, 600};
  IBitmap knob, fader, button, pink, led;
};

}  // namespace

TEST_F(ControlsTest, TheBitmapsHaveTheirFrameCountsAndSizes) {
  const struct {
    const IBitmap& b;
    int frames, w, h;
  } cases[] = {
      {knob, 31, 30, 30}, {fader, 3, 18, 70}, {button, 2, 22, 22}, {pink, 7, 30, 30}, {led, 2, 10, 10}};
  for (const auto& c : cases) {
    ASSERT_TRUE(c.b.IsValid()) << c.b.GetResourceName();
    EXPECT_EQ(c.b.N(), c.frames) << c.b.GetResourceName();
    EXPECT_EQ(c.b.FW(), c.w) << c.b.GetResourceName();
    EXPECT_EQ(c.b.FH(), c.h) << c.b.GetResourceName();
  }
  // A control's rectangle is its position and one frame.
  IBKnobControl k(156, 280, knob, 0);
  EXPECT_EQ(k.GetRECT(), IRECT(156, 280, 186, 310));
}

// Frames count from 1 and the value is rounded to the nearest step, halves going up: 1 +
// floor(value * (frames - 1) + 0.5). The fader has 3 frames, so 0.2499 gives 0.4998 and frame 1,
// while 0.25 gives 0.5 and frame 2. Values outside 0 to 1 show the first or last frame.
TEST_F(ControlsTest, FrameShownForAValue) {
  const struct {
    const IBitmap* bitmap;
    double value;
    int frame;
  } cases[] = {
      {&knob, 0.0, 1},   {&knob, 0.5, 16},    {&knob, 1.0, 31},  {&fader, 0.0, 1}, {&fader, 0.2499, 1},
      {&fader, 0.25, 2}, {&fader, 0.7499, 2}, {&fader, 0.75, 3}, {&fader, 1.0, 3}, {&pink, 1.0 / 6.0, 2},
      {&pink, 1.0, 7},   {&button, 0.0, 1},   {&button, 1.0, 2}, {&led, 0.0, 1},   {&led, 1.0, 2},
      {&knob, -0.5, 1},  {&knob, 1.5, 31},
  };
  for (const auto& c : cases) {
    IBitmapControl control(0, 0, *c.bitmap, kNoParameter);
    control.SetValue(c.value);
    EXPECT_EQ(control.FrameForValue(), c.frame) << c.bitmap->GetResourceName() << " at " << c.value;
  }
}

TEST_F(ControlsTest, DraggingUpFourHeightsTurnsAKnobFromZeroToOne) {
  auto* k = Attach(new IBKnobControl(100, 100, knob, 0, EDirection::Vertical, 4.0));
  // One frame is 30 points high, so the full range takes 4 * 30 = 120 points and each drag of 60
  // adds 0.5 to the value the last one left.
  const float h = k->GetRECT().H();
  Drag(k, -2 * h);
  EXPECT_EQ(k->GetValue(), 0.5);
  Drag(k, -2 * h);
  EXPECT_EQ(k->GetValue(), 1.0);
  ASSERT_FALSE(dlg.sent.empty());
  EXPECT_EQ(dlg.sent.back(), std::make_pair(0, 1.0));
  // Past the end the value stays at the limit; moving back answers at once.
  Drag(k, -h);
  EXPECT_EQ(k->GetValue(), 1.0);
  // If the 30 points dragged past the end had been kept, the knob would stop at 0.25 here instead
  // of 0.
  Drag(k, 4 * h);
  EXPECT_EQ(k->GetValue(), 0.0);
}

TEST_F(ControlsTest, CtrlOrShiftGearsTheDragDownTenTimes) {
  auto* k = Attach(new IBKnobControl(100, 100, knob, 0, EDirection::Vertical, 4.0));
  const float h = k->GetRECT().H();
  IMouseMod ctrl, shift;
  ctrl.C = true;
  shift.S = true;
  Drag(k, -4 * h, ctrl);
  EXPECT_EQ(k->GetValue(), 0.1);
  // With gearing the full range takes 40 heights: 4 give 0.1 and 36 the other 0.9. The pointer
  // travels 1080 points, well above the window's top edge, and the drag still counts.
  Drag(k, -36 * h, shift);
  EXPECT_EQ(k->GetValue(), 0.1 + 0.9);
}

TEST_F(ControlsTest, AFaderGoesFromZeroToOneInOneHeight) {
  auto* f = Attach(new IBKnobControl(300, 100, fader, 6, EDirection::Vertical, 1.0));
  Drag(f, -f->GetRECT().H());
  EXPECT_EQ(f->GetValue(), 1.0);
  EXPECT_EQ(f->FrameForValue(), 3);
}

TEST_F(ControlsTest, ThePointerIsHiddenWhileAKnobIsDragged) {
  auto* k = Attach(new IBKnobControl(100, 100, knob, 0));
  g.OnMouseDown(101, 101, {});
  EXPECT_TRUE(g.IsCursorHidden());
  g.OnMouseUp(101, 101, {});
  EXPECT_FALSE(g.IsCursorHidden());
  (void)k;
}

TEST_F(ControlsTest, TheWheelMovesAKnobByHundredthsOrThousandths) {
  auto* k = Attach(new IBKnobControl(100, 100, knob, 0));
  g.OnMouseWheel(101, 101, {}, 3);
  // Expected values are written as the same products and sums the control forms, since the
  // comparison of doubles is exact.
  EXPECT_EQ(k->GetValue(), 0.01 * 3.0);
  IMouseMod ctrl;
  ctrl.C = true;
  g.OnMouseWheel(101, 101, ctrl, -1);
  EXPECT_EQ(k->GetValue(), 0.01 * 3.0 + 0.001 * -1.0);
  EXPECT_EQ(dlg.sent.back().second, k->GetValue());
  g.OnMouseWheel(101, 101, {}, -100);
  EXPECT_EQ(k->GetValue(), 0.0);
}

TEST_F(ControlsTest, ADoubleClickSetsTheParameterToItsDefault) {
  // The range starts at 0.01, so on a linear scale the default 0.5 normalizes to 0.49 / 0.99,
  // about 0.495; sending the plain 0.5 would be noticed.
  dlg.GetParam(1)->InitDouble("Q", 0.5, 0.01, 1.0, 0.01);
  auto* k = Attach(new IBKnobControl(100, 100, knob, 1));
  g.OnMouseDblClick(101, 101, {});
  g.OnMouseUp(101, 101, {});
  EXPECT_EQ(k->GetValue(), dlg.GetParam(1)->ToNormalized(0.5));
  EXPECT_EQ(dlg.sent.back(), std::make_pair(1, dlg.GetParam(1)->ToNormalized(0.5)));
}

TEST_F(ControlsTest, SwitchPressesToggleAndADoubleClickCountsAsOneMorePress) {
  auto* s = Attach(new IBSwitchControl(200, 200, button, 7));
  Click(s);
  EXPECT_EQ(s->GetValue(), 1.0);
  Click(s);
  EXPECT_EQ(s->GetValue(), 0.0);
  // A double click at 0: the first press gives 1, the second 0.
  g.OnMouseDown(201, 201, {});
  g.OnMouseUp(201, 201, {});
  // The double click event takes the place of the second press; no OnMouseDown comes with it.
  g.OnMouseDblClick(201, 201, {});
  g.OnMouseUp(201, 201, {});
  EXPECT_EQ(s->GetValue(), 0.0);
  const std::vector<std::pair<int, double>> expected{{7, 1.0}, {7, 0.0}, {7, 1.0}, {7, 0.0}};
  EXPECT_EQ(dlg.sent, expected);
}

TEST_F(ControlsTest, TheMouseFindsTheLastAttachedControlThatIsNeitherHiddenNorDisabled) {
  auto* below = Attach(new IBKnobControl(100, 100, knob, 0));
  auto* above = Attach(new IBKnobControl(100, 100, pink, 1));
  EXPECT_EQ(g.GetMouseControl(110, 110), above);
  above->Hide(true);
  EXPECT_EQ(g.GetMouseControl(110, 110), below);
  above->Hide(false);
  above->SetDisabled(true);
  EXPECT_EQ(g.GetMouseControl(110, 110), below);
  below->SetDisabled(true);
  EXPECT_EQ(g.GetMouseControl(110, 110), nullptr);
  EXPECT_EQ(g.GetMouseControl(99, 110), nullptr);
}

TEST_F(ControlsTest, ClicksOnHiddenOrDisabledControlsGoNowhere) {
  auto* hidden = Attach(new IBSwitchControl(1, 1, button, 50));
  hidden->Hide(true);
  auto* disabled = Attach(new IBKnobControl(100, 100, knob, 0));
  disabled->SetDisabled(true);
  Click(hidden);
  // On an enabled knob these 60 points would give 0.5.
  Drag(disabled, -60);
  g.OnMouseWheel(110, 110, {}, 5);
  EXPECT_EQ(hidden->GetValue(), 0.0);
  EXPECT_EQ(disabled->GetValue(), 0.0);
  EXPECT_TRUE(dlg.sent.empty());
}

TEST_F(ControlsTest, DisablingAndHidingRedrawButSendNothing) {
  auto* k = Attach(new IBKnobControl(100, 100, knob, 0));
  k->SetClean();
  k->SetDisabled(true);
  EXPECT_TRUE(k->IsDisabled());
  EXPECT_EQ(k->GetBlend().mWeight, 0.25f);
  EXPECT_TRUE(k->IsDirty());
  k->SetDisabled(false);
  EXPECT_EQ(k->GetBlend().mWeight, 1.0f);
  // Disabling has left the control dirty; without this the check after Hide would pass on the old
  // flag.
  k->SetClean();
  k->Hide(true);
  EXPECT_TRUE(k->IsHidden());
  EXPECT_TRUE(k->IsDirty());
  EXPECT_TRUE(dlg.sent.empty());
}

TEST_F(ControlsTest, SetValueStoresAndSetDirtyClampsAndSends) {
  auto* lightControl = Attach(new IBitmapControl(330, 275, led, 43));
  lightControl->SetClean();
  // Out of range on purpose: the stored 1.7 stays as it is until SetDirty clamps it to 1.
  lightControl->SetValue(1.7, 0);
  EXPECT_EQ(lightControl->GetValue(), 1.7);
  EXPECT_FALSE(lightControl->IsDirty());
  EXPECT_TRUE(dlg.sent.empty());
  lightControl->SetDirty(true, -1);
  EXPECT_EQ(lightControl->GetValue(), 1.0);
  EXPECT_TRUE(lightControl->IsDirty());
  EXPECT_EQ(dlg.sent, (std::vector<std::pair<int, double>>{{43, 1.0}}));
}

TEST_F(ControlsTest, HostValuesReachEveryBoundControlExceptTheOneBeingDragged) {
  auto* free = Attach(new IBKnobControl(418, 65, knob, 17));
  auto* sync = Attach(new IBKnobControl(418, 65, pink, 17));
  g.SendParameterValueFromDelegate(17, 0.25, true);
  EXPECT_EQ(free->GetValue(), 0.25);
  EXPECT_EQ(sync->GetValue(), 0.25);

  g.OnMouseDown(420, 70, {});  // the sync knob lies above
  g.SendParameterValueFromDelegate(17, 0.75, true);
  EXPECT_EQ(sync->GetValue(), 0.25);
  EXPECT_EQ(free->GetValue(), 0.75);
  // Moving one brings the other along.
  g.OnMouseDrag(420, 70 - 60, 0, -60, {});
  g.OnMouseUp(420, 10, {});
  EXPECT_EQ(sync->GetValue(), 0.75);
  EXPECT_EQ(free->GetValue(), 0.75);
  // Once the button is released, host values reach the sync knob again.
  g.SendParameterValueFromDelegate(17, 0.1, true);
  EXPECT_EQ(sync->GetValue(), 0.1);
}
