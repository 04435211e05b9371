// The plug-in's editor as a host opens it: open, close and reopen; the layout's 33 controls;
// the control-group reactions with and without an editor and from other threads; the idle
// update of the lights and the glitch display; a rendered picture; a missing bitmap.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <thread>
#include <typeinfo>

#include "EditorTestSupport.h"
#include "ZazuzodOrived.h"
#include "editor/EditorBitmaps.h"
#include "editor/IDrawRect.h"
#include "host/HostSetup.h"
#include "platform/au/ViewController.h"

using namespace iplug::igraphics;
using namespace testsupport;

namespace {

// Gives each test a fresh plug-in whose main queue belongs to the test's own thread. Timer work,
// such as host values reaching the controls and the idle update, runs when a test advances the
// queue, so results do not depend on real time. Tests open the editor through a view controller,
// act through the host's parameter road or the mouse calls, and then read the plug-in's control
// pointers.
class EditorTest : public ::testing::Test {
 protected:
  // The guard is a member initialised before this body runs, so the environment is settled before
  // the plug-in is created. Being declared first, it is also destroyed last.
  EditorTest() : installed("ZAZUZOD_RESOURCES", std::nullopt) {
    // Binding comes before CreateInstance so that this thread already counts as the main one while
    // the plug-in is built.
    iplug::MainQueue::Get().BindToCurrentThread();
    iplug::MainQueue::Get().Reset();
    unit = CreateInstance();
    plug = static_cast<ZazuzodOrived*>(&unit->plug());
  }
  ~EditorTest() override {
    // The controller was built on *unit, so it goes first. The queue is reset last, when no
    // plug-in is left to add work for the next test.
    controller.reset();
    unit.reset();
    iplug::MainQueue::Get().Reset();
  }
  // The new controller is constructed before the assignment destroys the old one, so a test that
  // opens twice calls Close() in between. The result is null if there is no editor or it is not a
  // Cairo one.
  IGraphicsCairo* Open(double scale = 1.0) {
    controller = std::make_unique<au::ViewController>(*unit, scale);
    controller->viewWillAppear();
    return dynamic_cast<IGraphicsCairo*>(plug->GetUI());
  }
  // The controller object stays alive; it is the plug-in's editor that goes, after which GetUI()
  // is null.
  void Close() { controller->viewDidDisappear(); }
  // A host sets a real value through the parameter tree's observer road.
  void Set(int idx, float value) { plug->SetParameterFromValueObserver(uint64_t(idx), value); }
  // Dereferences without a test, so it may be used only while an editor is open.
  IGraphics& UI() { return *plug->GetUI(); }

  EnvGuard installed;
  std::unique_ptr<au::AudioUnit> unit;
  // Points into the object that unit owns and is valid only as long as unit is.
  ZazuzodOrived* plug = nullptr;
  std::unique_ptr<au::ViewController> controller;
};

// One row of the expected layout: the parameter a control is tied to, or kNoParameter, and its
// left, top, right and bottom edges in points. {156, 280, 186, 310} is thus a control of 30 by 30.
struct ExpectedControl {
  int slot;
  IRECT rect;
};

// The finished control list: the background, seven display controls, the table's 25.
const ExpectedControl kLayout[33] = {
    {kNoParameter, {0, 0, 664, 600}},
    {kLowPassLed, {330, 275, 340, 285}},
    {kBandPassLed, {330, 295, 340, 305}},
    {kHighPassLed, {330, 315, 340, 325}},
    {kSilenceLed, {330, 375, 340, 385}},
    {kFractionsLabel, {413, 65, 453, 109}},
    {kGlitchScreen, {103, 467, 255, 563}},
    {kGlitchDisplay, {115, 475, 243, 555}},
    {kFreq, {156, 280, 186, 310}},
    {kQ, {228, 280, 258, 310}},
    {kFilterType, {310, 265, 328, 335}},
    {kFilterTypeRandom, {388, 280, 418, 310}},
    {kSensitivity, {356, 165, 386, 195}},
    {kBitDecimator, {492, 280, 522, 310}},
    {kLfoOffset, {256, 65, 286, 95}},
    {kLfoDepth, {318, 65, 348, 95}},
    {kLfoRate, {418, 65, 448, 95}},
    {kLfoRate, {418, 65, 448, 95}},
    {kLfoType, {516, 50, 534, 120}},
    {kFilterModMode, {125, 40, 143, 110}},
    {kEnvelope, {256, 165, 286, 195}},
    {kBeat, {200, 385, 230, 415}},
    {kGlitchOffset, {273, 385, 303, 415}},
    {kInsertSilence, {330, 385, 360, 415}},
    {kDryMix, {337, 477, 367, 507}},
    {kLfoMulti, {371, 50, 389, 120}},
    {kVolume, {430, 477, 460, 507}},
    {kLfoSync, {453, 53, 475, 75}},
    {kReverse, {299, 205, 321, 227}},
    {kGlitchDry, {485, 415, 507, 437}},
    {kGlitchWet, {485, 375, 507, 397}},
    {kGlitchReverse, {360, 370, 382, 392}},
    {kSave, {1, 1, 23, 23}},
};

// The parameter indices that have an entry in paramControls: 23, which is the table's 25 controls
// less the two LFO rate knobs, kept in pointers of their own.
const int kSetEntries[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 16, 19, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 50};

}  // namespace

// ---- Opening and closing ----

TEST_F(EditorTest, ANewPlugInHasNoEditorAndNoControlPointers) {
  EXPECT_EQ(plug->GetUI(), nullptr);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(plug->paramControls[i], nullptr) << i;
  EXPECT_EQ(plug->lfoRateKnob, nullptr);
  EXPECT_EQ(plug->lfoRateSyncKnob, nullptr);
}

TEST_F(EditorTest, OpenCloseReopenMakesTwoContextsAndRemembersTheSize) {
  int makes = 0, layouts = 0;
  // The original functions are copied before they are replaced, so the counting wrappers can call
  // them and the editor is still built as usual.
  auto make = plug->mMakeGraphicsFunc;
  auto layout = plug->mLayoutFunc;
  plug->mMakeGraphicsFunc = [&] {
    ++makes;
    return make();
  };
  plug->mLayoutFunc = [&](IGraphics* g) {
    ++layouts;
    layout(g);
  };

  // A local controller is used instead of Open() because the same one has to appear twice. It is
  // destroyed before the counters and functions that the wrappers hold by reference.
  au::ViewController vc(*unit, 1.0);
  // Before the first opening the preferred width is 600, not the 664 that the opened editor has.
  EXPECT_EQ(vc.preferredContentSize().width, 600);
  EXPECT_EQ(vc.preferredContentSize().height, 600);
  OffscreenView* view = vc.viewWillAppear();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width, 664);
  EXPECT_EQ(view->height, 600);
  EXPECT_EQ(vc.view().subviews, std::vector<OffscreenView*>{view});
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(layouts, 1);
  IGraphics* first = plug->GetUI();
  EXPECT_EQ(first->Width(), 664);
  EXPECT_EQ(first->Height(), 600);
  EXPECT_EQ(first->FPS(), 60);
  EXPECT_EQ(first->GetDrawScale(), 1.f);
  EXPECT_STREQ(first->GetBundleID(), plug->GetConfig().bundleID);
  EXPECT_STREQ(first->GetSharedResourcesSubPath(), "ZazuzodOrived");
  // A size different from the default, so that the reopened editor can show whether it was
  // remembered.
  first->Resize(700, 650, 1.f);

  // The plug-in's editor is gone after this, so `first` must not be read again; the checks below
  // go through GetUI().
  vc.viewDidDisappear();
  EXPECT_EQ(plug->GetUI(), nullptr);
  EXPECT_TRUE(vc.view().subviews.empty());

  ASSERT_NE(vc.viewWillAppear(), nullptr);
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(layouts, 2);
  EXPECT_EQ(plug->GetUI()->Width(), 700);
  EXPECT_EQ(plug->GetUI()->Height(), 650);
  EXPECT_EQ(plug->GetUI()->NControls(), 33);
}

// A second OpenWindow with another parent returns the existing view and moves it there: the
// controller's own view loses its child and the new parent gains it. A second layout run would
// show as more than 33 controls.
TEST_F(EditorTest, OpeningAnOpenEditorAgainDoesNotRunTheLayoutAgain) {
  Open();
  OffscreenView other;
  EXPECT_EQ(plug->OpenWindow(&other), &dynamic_cast<IGraphicsCairo&>(UI()).GetView());
  EXPECT_EQ(UI().NControls(), 33);
  EXPECT_TRUE(controller->view().subviews.empty());
  EXPECT_EQ(other.subviews.size(), 1u);
}

// The scale is cut to a whole number: 2.5 becomes 2, so the surface is 664 * 2 = 1328 pixels wide,
// the same as for 2.0.
TEST_F(EditorTest, TheScreenScaleFollowsTheWindow) {
  for (double scale : {1.0, 2.0, 2.5}) {
    IGraphicsCairo* g = Open(scale);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetScreenScale(), int(scale)) << scale;
    EXPECT_EQ(cairo_image_surface_get_width(g->GetSurface()), 664 * int(scale));
    Close();
  }
}

// ---- Layout ----

TEST_F(EditorTest, TheLayoutAttaches33ControlsInOrderWithTheirRectanglesAndSlots) {
  Open();
  ASSERT_EQ(UI().NControls(), 33);
  for (int i = 0; i < 33; ++i) {
    IControl* c = UI().GetControl(i);
    EXPECT_EQ(c->GetParamIdx(), kLayout[i].slot) << i;
    EXPECT_EQ(c->GetRECT(), kLayout[i].rect) << i;
    // Exactly two controls start hidden: the synchronised rate knob, which shares its place with
    // the plain one, and the save switch.
    EXPECT_EQ(c->IsHidden(), c == plug->lfoRateSyncKnob || c == plug->paramControls[kSave]) << i;
    EXPECT_FALSE(c->IsDisabled()) << i;
  }
  // These pointers must name the very controls in the list, since the idle update and the group
  // reactions reach the controls through them and not by position.
  EXPECT_EQ(UI().GetControl(7), plug->glitchDisplay);
  EXPECT_EQ(UI().GetControl(16), plug->lfoRateKnob);
  EXPECT_EQ(UI().GetControl(17), plug->lfoRateSyncKnob);
  EXPECT_EQ(UI().GetControl(5), plug->fractionsLabel);
  EXPECT_EQ(UI().GetControl(4), plug->silenceLed);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UI().GetControl(1 + i), plug->filterTypeLeds[i]);
}

TEST_F(EditorTest, ControlKindsBitmapsAndGearing) {
  Open();
  // The casts are to references, so a control of the wrong kind throws std::bad_cast and fails the
  // test instead of giving a null to follow.
  auto gearing = [](IControl* c) { return dynamic_cast<IBKnobControl&>(*c).GetGearing(); };
  auto bitmap = [](IControl* c) { return dynamic_cast<IBitmapControl&>(*c).GetBitmap().GetResourceName(); };
  for (int slot : {kFreq, kQ, kSensitivity, kBitDecimator, kLfoDepth, kEnvelope, kDryMix, kVolume, kLfoOffset,
                   kInsertSilence, kGlitchOffset}) {
    EXPECT_EQ(gearing(plug->paramControls[slot]), 4.0) << slot;
    EXPECT_EQ(bitmap(plug->paramControls[slot]), kKnobBitmap.fileName) << slot;
  }
  for (int slot : {kFilterModMode, kFilterType, kLfoMulti, kLfoType}) {
    EXPECT_EQ(gearing(plug->paramControls[slot]), 1.0) << slot;
    EXPECT_EQ(bitmap(plug->paramControls[slot]), kFaderBitmap.fileName) << slot;
  }
  for (int slot : {kLfoSync, kReverse, kGlitchDry, kGlitchWet, kGlitchReverse, kSave})
    EXPECT_NE(dynamic_cast<IBSwitchControl*>(plug->paramControls[slot]), nullptr) << slot;
  for (int slot : {kBeat, kFilterTypeRandom})
    EXPECT_EQ(bitmap(plug->paramControls[slot]), kSevenPositionBitmap.fileName);
  EXPECT_EQ(bitmap(plug->lfoRateKnob), kKnobBitmap.fileName);
  EXPECT_EQ(bitmap(plug->lfoRateSyncKnob), kSevenPositionBitmap.fileName);
  // The synchronised knob shows seven positions but keeps the same gearing as the plain knob it
  // replaces.
  EXPECT_EQ(gearing(plug->lfoRateSyncKnob), 4.0);
}

TEST_F(EditorTest, ParamControlsAreSetForThePlacedSlotsAndNullElsewhereAnd17) {
  Open();
  for (int i = 0; i < kNumParams; ++i) {
    const bool set = std::find(std::begin(kSetEntries), std::end(kSetEntries), i) != std::end(kSetEntries);
    if (!set) {
      EXPECT_EQ(plug->paramControls[i], nullptr) << i;
      continue;
    }
    ASSERT_NE(plug->paramControls[i], nullptr) << i;
    EXPECT_EQ(plug->paramControls[i]->GetParamIdx(), i);
  }
  // Two controls serve kLfoRate and the array has room for one per parameter, so its entry stays
  // null. Code that walks the array must treat the two rate knobs separately.
  EXPECT_EQ(plug->paramControls[kLfoRate], nullptr);
  EXPECT_EQ(plug->lfoRateKnob->GetParamIdx(), kLfoRate);
  EXPECT_EQ(plug->lfoRateSyncKnob->GetParamIdx(), kLfoRate);
}

// Controls meet only where the positions mean them to.
TEST_F(EditorTest, ControlsDoNotOverlapExceptWhereMeantTo) {
  Open();
  // The allowed overlaps are the background with everything, the two rate knobs with each other,
  // the fractions label with both of them, and the glitch screen (control 6) with the display
  // inside it. The inner lambda accepts a pair in either order.
  auto meant = [&](IControl* a, IControl* b) {
    auto pair = [&](IControl* x, IControl* y) { return (a == x && b == y) || (a == y && b == x); };
    return a == UI().GetControl(0) || b == UI().GetControl(0) ||
           pair(plug->lfoRateKnob, plug->lfoRateSyncKnob) || pair(plug->fractionsLabel, plug->lfoRateKnob) ||
           pair(plug->fractionsLabel, plug->lfoRateSyncKnob) || pair(UI().GetControl(6), plug->glitchDisplay);
  };
  // Starting j at i + 1 visits each pair once and leaves out a control with itself.
  for (int i = 0; i < UI().NControls(); ++i)
    for (int j = i + 1; j < UI().NControls(); ++j) {
      IControl* a = UI().GetControl(i);
      IControl* b = UI().GetControl(j);
      if (!meant(a, b)) {
        EXPECT_FALSE(a->GetRECT().Intersects(b->GetRECT())) << i << " and " << j;
      }
    }
}

TEST_F(EditorTest, OpeningSendsEveryValueToItsControls) {
  // Both values are set while no editor exists, so the controls can have them only if opening
  // sends the current values.
  Set(kFreq, 0.3f);
  Set(kLfoRate, 0.6f);
  Open();
  for (int i : kSetEntries)
    EXPECT_EQ(plug->paramControls[i]->GetValue(), plug->GetParam(i)->GetNormalized()) << i;
  EXPECT_EQ(plug->lfoRateKnob->GetValue(), plug->GetParam(kLfoRate)->GetNormalized());
  EXPECT_EQ(plug->lfoRateSyncKnob->GetValue(), plug->GetParam(kLfoRate)->GetNormalized());
}

TEST_F(EditorTest, DraggingAKnobSetsItsParameterAndRunsTheHook) {
  Open();
  IControl* freq = plug->paramControls[kFreq];
  const double before = freq->GetValue();
  const IRECT r = freq->GetRECT();
  UI().OnMouseDown(r.L + 5, r.T + 5, {});
  // Up is negative y. A drag over the full height of a knob with gearing 4 adds 1 / 4, hence the
  // 0.25 below, cut off at 1.
  UI().OnMouseDrag(r.L + 5, r.T + 5 - r.H(), 0, -r.H(), {});
  UI().OnMouseUp(r.L + 5, r.T + 5 - r.H(), {});
  EXPECT_EQ(freq->GetValue(), std::min(1.0, before + 0.25));
  // The host's parameter tree holds float32 and hands the value back through its observer.
  EXPECT_EQ(plug->GetParam(kFreq)->Value(), double(float(freq->GetValue())));
  // filter_amount is written by the parameter hook, so this shows that the hook ran and not merely
  // that the value was stored.
  EXPECT_EQ(plug->filter_amount.load(), float(plug->GetParam(kFreq)->Value()));
  EXPECT_EQ(unit->parameterTree().parameterWithAddress(kFreq)->value(),
            float(plug->GetParam(kFreq)->Value()));
}

TEST_F(EditorTest, TheTwoLfoRateKnobsBothChangeLfoRate) {
  Open();
  Set(kLfoRate, 0.001f);
  iplug::MainQueue::Get().Advance(0.04);  // host values reach the controls on the timer
  const iplug::IParam& rate = *plug->GetParam(kLfoRate);
  // The point 430, 80 lies inside both rate knobs, which share one rectangle; the visible one
  // takes the wheel.
  UI().OnMouseWheel(430, 80, {}, 10);
  // The expected value goes through float because the parameter has made the trip through the
  // host's float32 tree. Comparing with the plain double could fail in the last digits.
  EXPECT_EQ(rate.Value(), double(float(rate.FromNormalized(plug->lfoRateKnob->GetValue()))));
  EXPECT_EQ(plug->lfoRateSyncKnob->GetValue(), plug->lfoRateKnob->GetValue());
  Set(kLfoSync, 1.f);
  UI().OnMouseWheel(430, 80, {}, 10);  // now the synchronised knob takes the mouse
  EXPECT_EQ(rate.Value(), double(float(rate.FromNormalized(plug->lfoRateSyncKnob->GetValue()))));
  EXPECT_EQ(plug->lfoRateKnob->GetValue(), plug->lfoRateSyncKnob->GetValue());
}

TEST_F(EditorTest, TheSaveSwitchIsNeverDrawnAndNeverClicked) {
  Open();
  IControl* save = plug->paramControls[kSave];
  EXPECT_TRUE(save->IsHidden());
  // 5, 5 is inside the switch's rectangle of 1, 1 to 23, 23, so it is hiding that keeps the mouse
  // away and not the position.
  EXPECT_NE(UI().GetMouseControl(5, 5), save);
  UI().OnMouseDown(5, 5, {});
  UI().OnMouseUp(5, 5, {});
  EXPECT_EQ(plug->GetParam(kSave)->Value(), 0.0);
}

// ---- Control groups ----

namespace {
// The seven controls that the modulation mode switches together. Both rate knobs belong, whichever
// of them is hidden. kLfoMulti is also disabled by kLfoSync, so the order of the two reactions
// matters for it.
std::vector<IControl*> LfoGroup(ZazuzodOrived& p) {
  return {p.paramControls[kLfoOffset],
          p.paramControls[kLfoDepth],
          p.paramControls[kLfoType],
          p.paramControls[kLfoMulti],
          p.paramControls[kLfoSync],
          p.lfoRateKnob,
          p.lfoRateSyncKnob};
}
std::vector<IControl*> EnvelopeGroup(ZazuzodOrived& p) {
  return {p.paramControls[kEnvelope], p.paramControls[kReverse]};
}
// True only if every control has the state asked for. A group in a mixed state fails for true and
// for false alike, and null entries are not tolerated, so it needs an editor with all its bitmaps.
bool AllDisabled(const std::vector<IControl*>& cs, bool disabled) {
  return std::all_of(cs.begin(), cs.end(), [&](IControl* c) { return c->IsDisabled() == disabled; });
}
}  // namespace

TEST_F(EditorTest, TheModulationModeDisablesTheGroupNotInUse) {
  Open();
  // 0 leaves the envelope group usable, 0.5 the LFO group and 1 neither; 0.24 still gives the
  // result of 0. The rows run in one editor, so the fourth also shows the envelope group being
  // enabled again after 1 had disabled both.
  const struct {
    float value;
    bool lfoDisabled, envelopeDisabled;
  } cases[] = {
      {0.f, true, false}, {0.5f, false, true}, {1.f, true, true}, {0.24f, true, false}, {0.5f, false, true}};
  for (const auto& c : cases) {
    Set(kFilterModMode, c.value);
    EXPECT_TRUE(AllDisabled(LfoGroup(*plug), c.lfoDisabled)) << c.value;
    EXPECT_TRUE(AllDisabled(EnvelopeGroup(*plug), c.envelopeDisabled)) << c.value;
  }
  // A disabled control is drawn at a quarter and the mouse passes over it.
  Set(kFilterModMode, 0.f);
  // Depth belongs to the LFO group, which the value 0 just set disables.
  IControl* depth = plug->paramControls[kLfoDepth];
  EXPECT_EQ(depth->GetBlend().mWeight, 0.25f);
  EXPECT_NE(UI().GetMouseControl(depth->GetRECT().L + 5, depth->GetRECT().T + 5), depth);
}

TEST_F(EditorTest, SetDisabledWindowWithAnotherGroupNumberChangesNothing) {
  Open();
  // Group numbers outside the known ones are ignored, negative ones included.
  for (int window : {-1, 2, 7}) plug->setDisabledWindow(window, true);
  for (int i = 0; i < UI().NControls(); ++i) EXPECT_FALSE(UI().GetControl(i)->IsDisabled()) << i;
}

TEST_F(EditorTest, LfoSyncSwapsTheRateKnobsAndDisablesLfoMulti) {
  Open();
  EXPECT_FALSE(plug->fractionsLabel->IsHidden());
  Set(kLfoSync, 1.f);
  EXPECT_TRUE(plug->lfoRateKnob->IsHidden());
  EXPECT_FALSE(plug->lfoRateSyncKnob->IsHidden());
  EXPECT_TRUE(plug->paramControls[kLfoMulti]->IsDisabled());
  EXPECT_TRUE(plug->fractionsLabel->IsHidden());
  EXPECT_EQ(UI().GetMouseControl(430, 80), plug->lfoRateSyncKnob);
  Set(kLfoSync, 0.f);
  EXPECT_FALSE(plug->lfoRateKnob->IsHidden());
  EXPECT_TRUE(plug->lfoRateSyncKnob->IsHidden());
  EXPECT_FALSE(plug->paramControls[kLfoMulti]->IsDisabled());
  EXPECT_TRUE(plug->fractionsLabel->IsHidden());  // shown again only by the next editor
}

TEST_F(EditorTest, TheRandomFilterTypeDisablesTheFilterTypeFader) {
  Open();
  // The switch-over lies between 0.08 and 0.09. The 0.08 row follows a disabled state, so it also
  // checks that the fader is enabled again.
  const struct {
    float value;
    bool disabled;
  } cases[] = {{0.f, false}, {0.1f, true}, {1.f, true}, {0.08f, false}, {0.09f, true}};
  for (const auto& c : cases) {
    Set(kFilterTypeRandom, c.value);
    EXPECT_EQ(plug->paramControls[kFilterType]->IsDisabled(), c.disabled) << c.value;
  }
}

TEST_F(EditorTest, AHiddenKnobKeepsTheDisabledFlagOfItsGroup) {
  Open();
  // Hidden and disabled are separate flags. The mode disables both rate knobs, one of them hidden
  // at the time; sync then shows that knob without enabling it. With the other knob and the label
  // hidden, the mouse finds nothing above the background.
  Set(kFilterModMode, 0.f);
  Set(kLfoSync, 1.f);
  EXPECT_FALSE(plug->lfoRateSyncKnob->IsHidden());
  EXPECT_TRUE(plug->lfoRateSyncKnob->IsDisabled());
  EXPECT_EQ(UI().GetMouseControl(430, 80), UI().GetControl(0));  // only the background is left there
}

TEST_F(EditorTest, WithoutAnEditorTheReactionsChangeNothingAndANewEditorStartsFresh) {
  // Reactions without an editor are dropped and not saved up. The parameters keep these values,
  // yet the new editor opens with its default flags: the plain rate knob shows although kLfoSync
  // is 1.
  Set(kFilterModMode, 0.5f);
  Set(kLfoSync, 1.f);
  Set(kFilterTypeRandom, 1.f);
  plug->setDisabledWindow(0, true);
  Open();
  for (int i = 0; i < UI().NControls(); ++i) EXPECT_FALSE(UI().GetControl(i)->IsDisabled()) << i;
  EXPECT_FALSE(plug->lfoRateKnob->IsHidden());
  EXPECT_TRUE(plug->lfoRateSyncKnob->IsHidden());
  EXPECT_FALSE(plug->fractionsLabel->IsHidden());
}

TEST_F(EditorTest, APresetRecallLeavesLfoMultiDisabledExactlyWhenSyncIsOn) {
  Open();
  Set(kFilterModMode, 0.5f);
  Set(kLfoSync, 1.f);
  // The recall pass runs the hook for every index in order: 5 before 7.
  plug->OnParamReset(iplug::kPresetRecall);
  // The recalled mode first enables the whole LFO group, kLfoMulti included, and the sync hook
  // then disables it again. In the opposite order it would end up enabled.
  EXPECT_TRUE(plug->paramControls[kLfoMulti]->IsDisabled());
  // Changing the mode alone runs no sync hook afterwards, so re-enabling the group also frees
  // kLfoMulti while sync is still on.
  Set(kFilterModMode, 0.f);
  Set(kFilterModMode, 0.5f);
  EXPECT_FALSE(plug->paramControls[kLfoMulti]->IsDisabled());
}

TEST_F(EditorTest, ReactionsFromAnotherThreadWaitForTheMainThreadAndKeepHookOrder) {
  Open();
  // Set runs the hook on this thread, which is not the bound one, so the control changes must be
  // queued instead of made here.
  std::thread host([&] {
    Set(kFilterModMode, 0.f);
    Set(kFilterModMode, 0.5f);
    Set(kLfoSync, 1.f);
  });
  // The join comes before the checks, so the three reactions are already queued and no control is
  // read while the other thread runs.
  host.join();
  // Nothing changed off the main thread.
  EXPECT_FALSE(plug->paramControls[kReverse]->IsDisabled());
  EXPECT_FALSE(plug->lfoRateKnob->IsHidden());
  iplug::MainQueue::Get().Advance(0.02);  // the next idle tick carries them out, in order
  EXPECT_TRUE(AllDisabled(EnvelopeGroup(*plug), true));
  EXPECT_TRUE(plug->lfoRateKnob->IsHidden());
  // This depends on order: mode 0.5 enables the LFO group and sync then disables kLfoMulti. Had
  // sync been carried out first, the mode would have enabled it again.
  EXPECT_TRUE(plug->paramControls[kLfoMulti]->IsDisabled());
}

TEST_F(EditorTest, AReactionOnTheMainThreadFirstCarriesOutThoseHandedOverBefore) {
  Open();
  // React is called directly, so the parameter's own value plays no part; what counts is the order
  // of the two calls.
  std::thread render([&] { plug->editorReactions.React(*plug, kFilterModMode, 2.f); });
  render.join();
  plug->editorReactions.React(*plug, kFilterModMode, 1.f);  // main thread: after the pending 2
  // The queue has not been advanced, so the call with 1 must have emptied it first. If the 2
  // stayed pending, a later tick would carry it out after the 1 and overwrite the newer mode.
  EXPECT_TRUE(AllDisabled(LfoGroup(*plug), false));
  EXPECT_TRUE(AllDisabled(EnvelopeGroup(*plug), true));
}

TEST_F(EditorTest, AHandedOverReactionTestsOnTheMainThreadThatAnEditorExists) {
  Open();
  // The sync change is queued while an editor is open but its turn comes after the editor has
  // closed. The test for an editor is made when a reaction is carried out, not when it is handed
  // over.
  std::thread([&] { Set(kLfoSync, 1.f); }).join();
  Close();
  iplug::MainQueue::Get().Advance(0.02);  // no editor: nothing to change
  // The reverse case: handed over with no editor, carried out after the next one has opened.
  std::thread([&] { Set(kFilterModMode, 0.f); }).join();
  Open();
  iplug::MainQueue::Get().Advance(0.02);  // the new editor gets it
  EXPECT_TRUE(AllDisabled(LfoGroup(*plug), true));
  // The earlier sync reaction was used up while there was no editor, so it does not reach this
  // one.
  EXPECT_FALSE(plug->lfoRateKnob->IsHidden());
}

TEST_F(EditorTest, MoreReactionsThanTheQueueHoldsEndInTheStateOfTheLastValues) {
  Open();
  std::thread([&] {
    // Ten more than the queue can hold, alternating 0 and 1. The last i is kCapacity + 9, which is
    // odd for an even capacity, so the final value is 1.
    for (uint32_t i = 0; i < EditorReactions::kCapacity + 10; ++i) Set(kLfoSync, float(i % 2));
    // Sent when the queue has already overflowed; this change of another parameter must not be
    // lost either.
    Set(kFilterModMode, 1.f);
  }).join();
  iplug::MainQueue::Get().Advance(0.02);
  EXPECT_TRUE(plug->lfoRateKnob->IsHidden());  // the last sync value was 1
  EXPECT_TRUE(AllDisabled(EnvelopeGroup(*plug), true));
  EXPECT_TRUE(plug->paramControls[kLfoDepth]->IsDisabled());
}

// ---- Idle update ----

TEST_F(EditorTest, WithoutAnEditorTheIdleUpdateTouchesNothing) {
  // With an editor open this type would light the low-pass slot, so the 0 below shows that the
  // update stopped before writing parameters.
  plug->fFilterType = 1.f;
  plug->OnIdle();
  EXPECT_EQ(plug->GetParam(kLowPassLed)->Value(), 0.0);
}

TEST_F(EditorTest, TheFilterTypeLightsShowTheTypeInUse) {
  Open();
  // 0 is high-pass and 1 is low-pass, the reverse of the order of the lights. The values next to
  // the limits fix the sides: 0.32999 is still high-pass, 1/3 is band-pass and 0.66 is already
  // low-pass.
  const struct {
    float type;
    int lit;  // 0 low-pass, 1 band-pass, 2 high-pass
  } cases[] = {{0.f, 2}, {0.5f, 1}, {1.f, 0}, {1.f / 3.f, 1}, {2.f / 3.f, 0}, {0.32999f, 2}, {0.66f, 0}};
  for (const auto& c : cases) {
    plug->fFilterType = c.type;
    plug->OnIdle();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(plug->filterTypeLeds[i]->GetValue(), i == c.lit ? 1.0 : 0.0) << c.type << " light " << i;
      // Adding i to kLowPassLed relies on the three light parameters being consecutive, in the
      // order low, band, high.
      EXPECT_EQ(plug->GetParam(kLowPassLed + i)->Value(), i == c.lit ? 1.0 : 0.0) << c.type << " slot " << i;
    }
  }
}

TEST_F(EditorTest, TheSilenceLightFollowsTheSlicer) {
  Open();
  plug->silence_on = true;
  plug->OnIdle();
  EXPECT_EQ(plug->silenceLed->GetValue(), 1.0);
  EXPECT_EQ(plug->GetParam(kSilenceLed)->Value(), 1.0);
  plug->silence_on = false;
  plug->OnIdle();
  EXPECT_EQ(plug->silenceLed->GetValue(), 0.0);
}

namespace {
// One row of the geometry test: the switches, slice count and sample positions that go in, then
// the display fields expected in points. Positions are scaled by 120 / barLen and moved by 119:
// slice start 22050 gives 119 + 30 = 149 and read position 33075 gives 119 + 45 = 164. The step is
// 120 / slices, so 64 slices give 1.875.
struct DisplayCase {
  const char* what;
  float wet, dry;
  uint64_t slices;
  int32_t barLen, sliceStart, readPos;
  int32_t originX, sliceX;
  float playheadX, stepWidth;
  int32_t markerCount;
};
// 4/4 at 120 beats per minute and 44100 Hz is a bar of 88200 samples; the display maps it
// onto 120 points from x 119.
const DisplayCase kDisplayCases[] = {
    {"example, wet", 1, 0, 4, 88200, 22050, 33075, 119, 149, 164.f, 30.f, 4},
    {"dry alone", 0, 1, 4, 88200, 22050, 33075, 119, 149, 164.f, 30.f, 4},
    {"both", 1, 1, 4, 88200, 22050, 33075, 119, 149, 164.f, 30.f, 4},
    {"one slice", 1, 0, 1, 88200, 0, 44100, 119, 119, 179.f, 120.f, 1},
    {"64 slices", 0, 1, 64, 88200, 0, 0, 119, 119, 119.f, 1.875f, 64},
    {"offset before the bar", 1, 0, 4, 88200, -11025, 0, 119, 104, 119.f, 30.f, 4},
    {"no bar yet", 1, 0, 8, 0, 0, 0, 119, 0, 0.f, 0.f, 8},
    {"negative bar", 1, 0, 8, -5, 100, 100, 119, 0, 0.f, 0.f, 8},
    {"huge slice start", 1, 0, 2, 1, INT32_MAX, 0, 119, INT32_MAX, 119.f, 60.f, 2},
};
}  // namespace

TEST_F(EditorTest, TheGlitchDisplayGeometry) {
  Open();
  // Each row sets all six inputs, so nothing carries over from the row before.
  for (const DisplayCase& c : kDisplayCases) {
    plug->button_glitch_wet_set = c.wet;
    plug->button_glitch_dry_set = c.dry;
    plug->slices_per_bar = c.slices;
    plug->display_bar_len = c.barLen;
    plug->display_slice_start = c.sliceStart;
    plug->display_read_pos = c.readPos;
    plug->OnIdle();
    IDrawRect& d = *plug->glitchDisplay;
    EXPECT_EQ(d.originX, c.originX) << c.what;
    // A negative start lies left of the origin: -11025 is -15 points, giving 104. With a bar
    // length of 0 or less there is no division and the result is 0. A start too large for 32 bits
    // once scaled stops at INT32_MAX.
    EXPECT_EQ(d.sliceX, c.sliceX) << c.what;
    EXPECT_EQ(d.playheadX, c.playheadX) << c.what;
    EXPECT_EQ(d.stepWidth, c.stepWidth) << c.what;
    // The count follows the number of slices even when there is no bar and the step is 0.
    EXPECT_EQ(d.markerCount, c.markerCount) << c.what;
  }
}

TEST_F(EditorTest, WithBothGlitchSwitchesOffThePlayheadRestsAtTheLeftAndTheCountStays) {
  Open();
  plug->display_bar_len = 88200;
  plug->slices_per_bar = 16;
  plug->OnIdle();  // both off in a new editor: no marker yet
  // The slice count is already 16, but it is copied to the display only while a switch is on.
  EXPECT_EQ(plug->glitchDisplay->markerCount, 0);
  plug->button_glitch_wet_set = 1.f;
  plug->OnIdle();
  EXPECT_EQ(plug->glitchDisplay->markerCount, 16);
  for (float off : {0.f, 0.5f}) {  // only exactly 1 counts as on
    // Dry is off throughout, so wet alone decides; 0.5 behaves like 0.
    plug->button_glitch_wet_set = off;
    plug->OnIdle();
    EXPECT_EQ(plug->glitchDisplay->stepWidth, 0.f);
    EXPECT_EQ(plug->glitchDisplay->sliceX, 119);
    EXPECT_EQ(plug->glitchDisplay->playheadX, 119.f);
    // Kept from the time the switch was on. It is the step width of 0, not the count, that changes
    // when the switches go off.
    EXPECT_EQ(plug->glitchDisplay->markerCount, 16);
  }
}

TEST_F(EditorTest, EveryTwentyMillisecondsTheLightAndDisplaySlotsAreReportedToTheHost) {
  Open();
  plug->fFilterType = 1.f;
  // The host first puts both lights the wrong way round, so the report has to overwrite what the
  // tree holds.
  Set(kLowPassLed, 0.f);
  Set(kBandPassLed, 1.f);
  Set(kGlitchDisplay, 0.5f);
  iplug::MainQueue::Get().Advance(0.02);
  auto tree = [&](int idx) { return unit->parameterTree().parameterWithAddress(uint64_t(idx))->value(); };
  EXPECT_EQ(tree(kLowPassLed), 1.f);
  EXPECT_EQ(tree(kBandPassLed), 0.f);
  EXPECT_EQ(tree(kHighPassLed), 0.f);
  EXPECT_EQ(tree(kGlitchDisplay), 0.5f);  // the display's own value, which the host set
  plug->fFilterType = 0.f;
  iplug::MainQueue::Get().Advance(0.02);
  // A second tick with the other type shows that the report is repeated and also turns a light off
  // in the tree.
  EXPECT_EQ(tree(kLowPassLed), 0.f);
  EXPECT_EQ(tree(kHighPassLed), 1.f);
}

// ---- A rendered picture ----

TEST_F(EditorTest, TheRenderedPictureShowsTheLitLightAndTheKnobsValue) {
  ScratchDir dir;
  IGraphicsCairo* g = Open();
  plug->fFilterType = 1.f;  // low-pass
  Set(kFreq, 1.f);
  Set(kQ, 0.01f);
  // Lets several 20 ms idle ticks pass before drawing, so the light and the two knob values set
  // above have reached their controls.
  iplug::MainQueue::Get().Advance(0.1);
  std::string error;
  ASSERT_TRUE(g->WritePNG((dir / "e.png").c_str(), &error)) << error;
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // Both points are light centres: 335, 280 in the low-pass light (330 to 340 by 275 to 285) and
  // 335, 320 in the high-pass one.
  const Pixel lit = PixelAt(png, 335, 280), unlit = PixelAt(png, 335, 320);
  EXPECT_GT(lit.g, 200);
  EXPECT_LT(unlit.g, 120);
  // The value arc of a knob at 1 reaches its right side; at the minimum it does not.
  const Pixel full = PixelAt(png, 156 + 15 + 13.2, 280 + 15), empty = PixelAt(png, 228 + 15 + 13.2, 280 + 15);
  // The points lie 13.2 right of each knob's centre: 184.2, 295 on "Freq", set to 1, and 256.2,
  // 295 on "Q", set to 0.01, close to its minimum.
  EXPECT_GT(full.r, 200);
  EXPECT_LT(empty.r, 60);
  cairo_surface_destroy(png);
}

// ---- A missing bitmap ----

TEST_F(EditorTest, AMissingBitmapLeavesItsControlsOutWithOneMessage) {
  ScratchDir bundle, music;
  for (const auto& entry : std::filesystem::directory_iterator(ZAZUZOD_RESOURCES_DIR)) {
    const std::string name = entry.path().filename().string();
    // The prefix test leaves out the picture in each of its scale variants, so no other size can
    // stand in for it.
    if (entry.path().extension() == ".png" && name.rfind("Pink-4", 0) != 0)
      std::filesystem::copy_file(entry.path(), bundle / name);
  }
  EnvGuard b("ZAZUZOD_RESOURCES", bundle.Path());
  // The music folder is an empty one, so pictures on the machine running the test cannot affect
  // the result.
  EnvGuard m("XDG_MUSIC_DIR", music.Path());
  // Capturing starts before Open() because the message is written while the layout runs.
  testing::internal::CaptureStderr();
  ASSERT_NE(Open(), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // Three of the 33 controls use the picture: kBeat, kFilterTypeRandom and the synchronised rate
  // knob.
  EXPECT_EQ(UI().NControls(), 30);
  EXPECT_EQ(plug->paramControls[kBeat], nullptr);
  EXPECT_EQ(plug->paramControls[kFilterTypeRandom], nullptr);
  EXPECT_EQ(plug->lfoRateSyncKnob, nullptr);
  EXPECT_NE(plug->lfoRateKnob, nullptr);
  EXPECT_NE(err.find("\"Pink-4.png\" not found"), std::string::npos) << err;
  // Three controls are left out but there is one line: the message is per bitmap, not per control.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The reactions and the idle update pass over what is missing.
  Set(kLfoSync, 1.f);
  Set(kFilterTypeRandom, 1.f);
  // The plain knob is hidden even though the knob that would replace it is missing, so each of the
  // two is tested for null separately.
  EXPECT_TRUE(plug->lfoRateKnob->IsHidden());
  plug->OnIdle();
}

TEST_F(EditorTest, WithoutTheLightBitmapTheIdleUpdatePassesOverTheLights) {
  ScratchDir bundle, music;
  // Leaves out the light pictures by prefix, which removes the three filter lights and the silence
  // light: 33 - 4 = 29.
  for (const auto& entry : std::filesystem::directory_iterator(ZAZUZOD_RESOURCES_DIR))
    if (entry.path().extension() == ".png" && entry.path().filename().string().rfind("Green LED", 0) != 0)
      std::filesystem::copy_file(entry.path(), bundle / entry.path().filename().string());
  EnvGuard b("ZAZUZOD_RESOURCES", bundle.Path());
  EnvGuard m("XDG_MUSIC_DIR", music.Path());
  testing::internal::CaptureStderr();
  Open();
  // Ends the capture and drops the text, since the message itself is checked in the test above.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(UI().NControls(), 29);
  EXPECT_EQ(plug->filterTypeLeds[0], nullptr);
  EXPECT_EQ(plug->silenceLed, nullptr);
  plug->fFilterType = 1.f;
  plug->OnIdle();
  // The slot stays 0 as well: with no light to show it, the update does not write the parameter.
  EXPECT_EQ(plug->GetParam(kLowPassLed)->Value(), 0.0);
}
