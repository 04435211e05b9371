/*
 * Makes the graphics context on the first open, destroys it on close, and carries its size and
 * scale over to the next one.
 */
#include "IGEditorDelegate.h"

#include "IGraphics.h"

namespace iplug::igraphics {

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGEditorDelegate::~IGEditorDelegate() {
  delete mGraphics;
  mGraphics = nullptr;
}

void* IGEditorDelegate::OpenWindow(void* pParent) {
  if (!mGraphics) CreateGraphics();
  if (!mGraphics) return nullptr;
  return mGraphics->OpenWindow(pParent);
}

void IGEditorDelegate::CloseWindow() {
  if (!mGraphics) return;
  OnUIClose();
  // These must be read while the context still exists; CreateGraphics applies them to its
  // successor.
  mLastWidth = mGraphics->Width();
  mLastHeight = mGraphics->Height();
  mLastScale = mGraphics->GetDrawScale();
  mGraphics->CloseWindow();
  IGraphics* closing = mGraphics;
  // Cleared before the delete, so GetUI already returns null while the destructor runs.
  mGraphics = nullptr;
  delete closing;
}

IGraphics* IGEditorDelegate::CreateGraphics() {
  if (!mMakeGraphicsFunc) return nullptr;
  mGraphics = mMakeGraphicsFunc();
  // Before any close the width is 0 and the factory's own size stands.
  if (mGraphics && mLastWidth > 0) mGraphics->Resize(mLastWidth, mLastHeight, mLastScale);
  return mGraphics;
}

void IGEditorDelegate::LayoutUI(IGraphics* pGraphics) {
  if (mLayoutFunc && pGraphics) mLayoutFunc(pGraphics);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  if (mGraphics) mGraphics->SendParameterValueFromDelegate(paramIdx, value, normalized);
}

}  // namespace iplug::igraphics
