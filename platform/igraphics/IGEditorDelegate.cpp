// Placeholder until the editor layer lands: no editor can be opened.
#include "IGEditorDelegate.h"

namespace iplug::igraphics {

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}
IGEditorDelegate::~IGEditorDelegate() = default;
void* IGEditorDelegate::OpenWindow(void*) { return nullptr; }
void IGEditorDelegate::CloseWindow() {}
IGraphics* IGEditorDelegate::CreateGraphics() { return nullptr; }
void IGEditorDelegate::LayoutUI(IGraphics*) {}
void IGEditorDelegate::SendParameterValueFromDelegate(int, double, bool) {}

}  // namespace iplug::igraphics
