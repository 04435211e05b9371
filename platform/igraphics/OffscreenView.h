#pragma once
// A window-system view as this platform has it: no screen, only a frame, the backing scale
// of the window it is in, and its place among its parent's subviews.

#include <algorithm>
#include <vector>

namespace iplug::igraphics {

struct OffscreenView {
  double width = 0.0;   // points
  double height = 0.0;  // points
  double backingScaleFactor = 1.0;
  OffscreenView* superview = nullptr;
  std::vector<OffscreenView*> subviews;

  OffscreenView() = default;
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;
  // A view going away leaves neither its parent nor its subviews pointing at it.
  ~OffscreenView() {
    for (OffscreenView* v : subviews) v->superview = nullptr;
    RemoveFromSuperview();
  }

  void AddSubview(OffscreenView* v) {
    if (!v || v->superview == this) return;
    v->RemoveFromSuperview();
    v->superview = this;
    subviews.push_back(v);
  }
  void RemoveFromSuperview() {
    if (!superview) return;
    auto& siblings = superview->subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    superview = nullptr;
  }
  // The backing scale of the window, truncated to a whole number of pixels per point.
  int ScreenScale() const { return std::max(1, int(backingScaleFactor)); }
};

}  // namespace iplug::igraphics
