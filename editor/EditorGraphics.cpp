// PLACEHOLDER (editor)
#include "../ZazuzodOrived.h"
void ZazuzodOrived::CreatePlugGraphics() {}
iplug::igraphics::IGraphics* ZazuzodOrived::MakeEditorGraphics() { return nullptr; }
void ZazuzodOrived::LayoutEditor(iplug::igraphics::IGraphics*) {}
void ZazuzodOrived::setDisabledWindow(int, bool) {}
void ZazuzodOrived::OnIdle() {}
