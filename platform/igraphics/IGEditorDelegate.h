#pragma once
// The editor delegate: holds the graphics factory and layout functions and, while an
// editor is open, the graphics context.

#include <functional>

#include "../iplug/IEditorDelegate.h"

namespace iplug::igraphics {

class IGraphics;

class IGEditorDelegate : public IEditorDelegate {
 public:
  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  // Main thread. pParent is the host's view; returns the editor view (null when no
  // graphics context can be made).
  void* OpenWindow(void* pParent);
  void CloseWindow();

  // The open editor's graphics context, nullptr while no editor exists (main thread).
  IGraphics* GetUI() const { return mGraphics; }

  // Runs the graphics factory and keeps its context, with the size and scale remembered
  // from the last close.
  IGraphics* CreateGraphics();
  void LayoutUI(IGraphics* pGraphics);
  // Values for the editor's controls (normalised or real).
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  // A control's edit on its way to the parameter; the plug-in side sets it, informs the
  // host and runs the hook.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) {
    (void)paramIdx;
    (void)normalizedValue;
  }

  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;

 private:
  IGraphics* mGraphics = nullptr;
  // Size and draw scale of the last editor closed; width 0 before any close.
  int mLastWidth = 0;
  int mLastHeight = 0;
  float mLastScale = 1.f;
};

}  // namespace iplug::igraphics
