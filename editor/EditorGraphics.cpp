// The editor's graphics factory and its installation into the editor delegate.

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IGraphics.h"
#include "EditorBitmaps.h"

void ZazuzodOrived::CreatePlugGraphics() {
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(); };
  for (auto& c : paramControls) c = nullptr;
  mLayoutFunc = [this](iplug::igraphics::IGraphics* pGraphics) { LayoutEditor(pGraphics); };
}

iplug::igraphics::IGraphics* ZazuzodOrived::MakeEditorGraphics() {
  constexpr int kFramesPerSecond = 60;
  constexpr float kScale = 1.f;
  return iplug::igraphics::MakeGraphics(*this, kEditorWidth, kEditorHeight, kFramesPerSecond, kScale);
}
