#pragma once
// The editor's control base and the stock bitmap controls: a rectangle, one value bound to
// a parameter slot, a dirty flag, an action, and the hidden and disabled flags.

#include "IGraphicsStructs.h"

namespace iplug::igraphics {

class IGraphics;
class IGEditorDelegate;

class IControl {
 public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  // Mouse input; the base takes none.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);

  // After the control has been attached to a context, and after the screen scale changed.
  virtual void OnInit() {}
  virtual void OnRescale() {}

  // Stores the value and nothing else: no clamping, no redraw, no parameter change.
  virtual void SetValue(double value, int valIdx = 0);
  double GetValue(int valIdx = 0) const;
  int GetParamIdx(int valIdx = 0) const;
  int NVals() const { return 1; }

  // Clamps the value to 0..1 and marks the control for redrawing; with triggerAction the
  // value goes on to the bound parameter (host informed, hook run), to the other controls
  // bound to it, then to the action function.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  // A value from the host or a preset: taken and redrawn, not sent back.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // The parameter's default, as a user edit.
  virtual void SetValueToDefault(int valIdx = kNoValIdx);

  bool IsDirty() const { return mDirty; }
  void SetClean() { mDirty = false; }

  virtual void Hide(bool hide);
  bool IsHidden() const { return mHide; }
  // Disabled controls are drawn at blend weight 0.25 and take no mouse input.
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }

  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  const IBlend& GetBlend() const { return mBlend; }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }

  // Set by the context when the control is attached.
  void SetDelegate(IGEditorDelegate& dlg) { mDelegate = &dlg; }
  IGEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetGraphics(IGraphics* g) { mGraphics = g; }
  IGraphics* GetUI() const { return mGraphics; }

 protected:
  IRECT mRECT;
  IBlend mBlend;

 private:
  int mParamIdx;
  double mValue = 0.0;
  IActionFunction mActionFunc;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  IGEditorDelegate* mDelegate = nullptr;
  IGraphics* mGraphics = nullptr;
};

// Shows the frame of a bitmap strip that its value selects.
class IBitmapControl : public IControl {
 public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter,
                 EBlend blend = EBlend::SrcOver);
  void Draw(IGraphics& g) override;
  void OnInit() override;
  void OnRescale() override;
  const IBitmap& GetBitmap() const { return mBitmap; }
  // 1-based frame for the current value: 1 + floor((N - 1) * v + 0.5), limited to 1..N.
  int FrameForValue() const;

 protected:
  IBitmap mBitmap;
};

// A bitmap knob or fader turned by dragging along its direction.
class IBKnobControl : public IBitmapControl {
 public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                EDirection direction = EDirection::Vertical, double gearing = 4.0);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  double GetGearing() const { return mGearing; }

 private:
  // A stepped parameter's value is cut down to a whole step.
  double Stepped(double normalized) const;
  EDirection mDirection;
  double mGearing;
  double mMouseDragValue = 0.0;
};

// A bitmap switch: each press steps through the frames and wraps above the last.
class IBSwitchControl : public IBitmapControl {
 public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
};

}  // namespace iplug::igraphics
