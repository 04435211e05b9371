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

  // Main thread. pParent is the host's view; returns the editor view.
  void* OpenWindow(void* pParent);
  void CloseWindow();

  // The open editor's graphics context, nullptr while no editor exists (main thread).
  IGraphics* GetUI() const { return mGraphics; }

  IGraphics* CreateGraphics();
  void LayoutUI(IGraphics* pGraphics);
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  std::function<IGraphics*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;

 private:
  IGraphics* mGraphics = nullptr;
};

}  // namespace iplug::igraphics
