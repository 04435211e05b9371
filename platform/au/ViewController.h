#pragma once
// The audio unit's view controller: reports the preferred content size to the host and
// opens the plug-in's editor inside its own view while the host shows it.

#include "../igraphics/OffscreenView.h"
#include "AudioUnit.h"

namespace au {

class ViewController {
 public:
  // backingScaleFactor: that of the window the host puts the view in (1, or 2 on a
  // high-resolution screen).
  explicit ViewController(AudioUnit& unit, double backingScaleFactor = 1.0);
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The configuration's editor size, not the editor view's.
  Size preferredContentSize() const { return mPreferredContentSize; }
  iplug::igraphics::OffscreenView& view() { return mView; }

  // Main thread. The host is about to show the view: the editor opens inside it.
  // Returns the editor view (null when no editor could be made).
  iplug::igraphics::OffscreenView* viewWillAppear();
  // The view was taken away: the editor closes.
  void viewDidDisappear();
  bool editorIsOpen() const { return mEditorView != nullptr; }

 private:
  AudioUnit& mUnit;
  Size mPreferredContentSize;
  iplug::igraphics::OffscreenView mView;
  iplug::igraphics::OffscreenView* mEditorView = nullptr;
};

}  // namespace au
