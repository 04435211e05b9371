/*
 * Opens the plug-in's editor inside a view of the configured size and closes it again, with
 * mEditorView marking it open. The unit must outlive the controller, whose destructor closes
 * through it.
 */
#include "ViewController.h"

namespace au {

ViewController::ViewController(AudioUnit& unit, double backingScaleFactor)
    : mUnit(unit), mPreferredContentSize(unit.preferredViewSize()) {
  mView.width = mPreferredContentSize.width;
  mView.height = mPreferredContentSize.height;
  mView.backingScaleFactor = backingScaleFactor;
}

ViewController::~ViewController() { viewDidDisappear(); }

iplug::igraphics::OffscreenView* ViewController::viewWillAppear() {
  if (mEditorView) return mEditorView;
  mEditorView = static_cast<iplug::igraphics::OffscreenView*>(mUnit.plug().OpenWindow(&mView));
  return mEditorView;
}

void ViewController::viewDidDisappear() {
  if (!mEditorView) return;
  // Cleared before the close, so a nested call returns early.
  mEditorView = nullptr;
  mUnit.plug().CloseWindow();
}

}  // namespace au
