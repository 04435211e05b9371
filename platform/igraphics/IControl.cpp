/*
 * Carries a user's edit from the mouse to the parameter, and a parameter's value back to the
 * screen. The mouse handlers work out a new value, store it with SetValue and then call SetDirty,
 * which limits it and passes it on; a value from the delegate takes the same two steps without
 * being passed on. Drawing reads the stored value to pick a frame of the bitmap strip. The
 * delegate and graphics pointers are null until the control is attached, so they are checked
 * before use.
 */
#include "IControl.h"

#include <cmath>

#include "IGEditorDelegate.h"
#include "IGraphics.h"

namespace iplug::igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
    : mRECT(bounds), mParamIdx(paramIdx), mActionFunc(std::move(actionFunc)) {}

IControl::~IControl() = default;

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDblClick(float, float, const IMouseMod&) {}
void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

// A control has a single value: every value index means that one.
void IControl::SetValue(double value, int) { mValue = value; }
double IControl::GetValue(int) const { return mValue; }
int IControl::GetParamIdx(int) const { return mParamIdx; }

void IControl::SetDirty(bool triggerAction, int) {
  // SetValue stores what it is given, so the limit has to come before the value is sent to the
  // parameter, the peers or the action function.
  mValue = std::clamp(mValue, 0.0, 1.0);
  mDirty = true;
  if (!triggerAction) return;
  if (mParamIdx != kNoParameter && mDelegate) mDelegate->SendParameterValueFromUI(mParamIdx, mValue);
  if (mGraphics) mGraphics->UpdatePeers(this);
  if (mActionFunc) mActionFunc(this);
}

void IControl::SetValueFromDelegate(double value, int valIdx) {
  SetValue(value, valIdx);
  // False keeps the value from going back to the delegate it came from, and keeps peers from
  // updating each other without end.
  SetDirty(false);
}

void IControl::SetValueToDefault(int valIdx) {
  const IParam* param = mDelegate ? mDelegate->GetParam(mParamIdx) : nullptr;
  if (!param) return;
  SetValue(param->ToNormalized(param->GetDefault()), valIdx);
  SetDirty(true, valIdx);
}

void IControl::Hide(bool hide) {
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable) {
  mDisabled = disable;
  mBlend.mWeight = disable ? 0.25f : 1.f;
  SetDirty(false);
}

// ---- IBitmapControl ----

namespace {
IRECT FrameRect(float x, float y, const IBitmap& b) { return {x, y, x + float(b.FW()), y + float(b.FH())}; }
}  // namespace

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(FrameRect(x, y, bitmap), paramIdx), mBitmap(bitmap) {
  mBlend.mMethod = blend;
}

int IBitmapControl::FrameForValue() const {
  const int n = mBitmap.N();
  if (n <= 1) return 1;
  // Adding 0.5 before the floor picks the nearest frame: with 5 frames, 0.6 gives 4 * 0.6 + 0.5 =
  // 2.9, so frame 3.
  const int frame = 1 + int(std::floor(double(n - 1) * GetValue() + 0.5));
  return std::clamp(frame, 1, n);
}

void IBitmapControl::Draw(IGraphics& g) {
  if (mBitmap.IsValid()) g.DrawBitmap(mBitmap, mRECT, FrameForValue(), &mBlend);
}

// The rectangle stays as made from the bitmap the layout loaded; only the pixels follow
// the screen.
void IBitmapControl::OnInit() { OnRescale(); }
void IBitmapControl::OnRescale() {
  if (!GetUI() || !mBitmap.IsValid()) return;
  // A target scale of 0 means the context's current screen scale. If no variant loads, the old
  // bitmap stays in use.
  IBitmap scaled = GetUI()->LoadBitmap(mBitmap.GetResourceName().c_str(), mBitmap.N(),
                                       mBitmap.GetFramesAreHorizontal(), 0);
  if (scaled.IsValid()) mBitmap = scaled;
}

// ---- IBKnobControl ----

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
    : IBitmapControl(x, y, bitmap, paramIdx), mDirection(direction), mGearing(gearing) {}

void IBKnobControl::OnMouseDown(float, float, const IMouseMod&) {
  // The drag adds up in its own unstepped value. Starting each move from the stepped value would
  // lose movements smaller than one step.
  mMouseDragValue = GetValue();
  if (GetUI()) GetUI()->HideMouseCursor(true);
}

void IBKnobControl::OnMouseUp(float, float, const IMouseMod&) {
  if (GetUI()) GetUI()->HideMouseCursor(false);
}

void IBKnobControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) {
  double gearing = mGearing;
  if (mod.C || mod.S) gearing *= 10.0;
  // T - B is negative, so an upward drag, with negative dY, raises the value. On a control 50 high
  // with gearing 4, dY = -20 adds 0.1, and the full range takes 200.
  if (mDirection == EDirection::Vertical)
    mMouseDragValue += double(dY) / double(mRECT.T - mRECT.B) / gearing;
  else
    mMouseDragValue += double(dX) / double(mRECT.R - mRECT.L) / gearing;
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(Stepped(mMouseDragValue));
  SetDirty(true);
}

void IBKnobControl::OnMouseDblClick(float, float, const IMouseMod&) { SetValueToDefault(); }

void IBKnobControl::OnMouseWheel(float, float, const IMouseMod& mod, float d) {
  const double step = (mod.C || mod.S) ? 0.001 : 0.01;
  SetValue(Stepped(std::clamp(GetValue() + step * double(d), 0.0, 1.0)));
  SetDirty(true);
}

double IBKnobControl::Stepped(double normalized) const {
  const IParam* param = GetDelegate() ? GetDelegate()->GetParam(GetParamIdx()) : nullptr;
  if (!param || !param->GetStepped() || !(param->GetStep() > 0.0)) return normalized;
  const double real = param->FromNormalized(normalized);
  // On a linear parameter from 0 to 10 with step 1, 0.37 is 3.7, is cut to 3 and comes back as
  // 0.3.
  const double steps = std::floor((real - param->GetMin()) / param->GetStep());
  return param->ToNormalized(param->GetMin() + steps * param->GetStep());
}

// ---- IBSwitchControl ----

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IBitmapControl(x, y, bitmap, paramIdx) {}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&) {
  const int n = mBitmap.N();
  // Three frames step by 0.5: 0, 0.5, 1, then 1.5 wraps to 0. With one frame or none the value
  // toggles between 0 and 1.
  double v = GetValue() + (n > 1 ? 1.0 / double(n - 1) : 1.0);
  // The margin above 1 keeps a sum that rounding pushed slightly over from wrapping before the
  // last frame is shown.
  if (v > 1.001) v = 0.0;
  SetValue(v);
  SetDirty(true);
}

// A double click replaces the second mouse down, so it has to count as a press or fast clicking
// would skip steps.
void IBSwitchControl::OnMouseDblClick(float x, float y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }

}  // namespace iplug::igraphics
