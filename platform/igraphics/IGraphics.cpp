/*
 * Owns the editor's controls and runs them: it loads their bitmaps, routes the mouse to them,
 * spreads parameter values among them and repaints what changed. The order of the control list is
 * the stacking order, drawn from front to back of the list and searched for the mouse from the
 * end. Edits and incoming values only mark controls dirty; a timer on the main queue calls Draw,
 * which repaints the marked areas and clears the marks. The mouse capture is a bare pointer into
 * the list, so it is reset whenever the list is emptied.
 */
#include "IGraphics.h"

#include <cstdio>

#include "../iplug/QuotedText.h"
#include "BitmapLookup.h"
#include "IGEditorDelegate.h"

namespace iplug::igraphics {

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : mDelegate(dlg), mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale) {}

IGraphics::~IGraphics() {
  // The timer's callback holds this object's address, so it has to be removed before anything is
  // torn down.
  StopRedrawTimer();
  mMouseCapture = nullptr;
  mControls.clear();
}

void IGraphics::SetScreenScale(int scale) {
  mScreenScale = std::max(scale, 1);
  OnSizeOrScaleChanged();
  // Bitmap controls reload here with target scale 0, which reads mScreenScale, so the new scale
  // must already be stored.
  for (auto& c : mControls) c->OnRescale();
  mRedrawAll = true;
}

void IGraphics::Resize(int w, int h, float scale) {
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  OnSizeOrScaleChanged();
  mRedrawAll = true;
}

// ---- Controls ----

IControl* IGraphics::AttachBackground(const char* fileName) {
  IBitmap bitmap = LoadBitmap(fileName, 1, false, 0);
  if (!bitmap.IsValid()) return nullptr;
  auto* control = new IBitmapControl(0.f, 0.f, bitmap, kNoParameter);
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  // First in the list means painted beneath the other controls and the last to be offered a mouse
  // press.
  mControls.insert(mControls.begin(), std::unique_ptr<IControl>(control));
  return control;
}

IControl* IGraphics::AttachControl(IControl* control, int, const char*) {
  if (!control) return nullptr;
  // Ownership is taken at once, so the control is freed even if OnInit throws. The caller's
  // pointer stays valid until the controls are removed.
  std::unique_ptr<IControl> owned(control);
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  mControls.push_back(std::move(owned));
  return control;
}

IControl* IGraphics::GetControl(int idx) const {
  return idx >= 0 && idx < NControls() ? mControls[size_t(idx)].get() : nullptr;
}

void IGraphics::RemoveAllControls() {
  mMouseCapture = nullptr;
  mControls.clear();
}

// ---- Bitmaps ----

IGraphics::BitmapLimits IGraphics::GetBitmapLimits() const {
  constexpr int64_t kLargestScale = 2, kWidestPixelBytes = 8;  // 16-bit RGBA
  const int64_t pixels =
      int64_t(std::max(mWidth, 1)) * kLargestScale * int64_t(std::max(mHeight, 1)) * kLargestScale;
  // An 800 by 600 editor allows 1600 * 1200 = 1,920,000 pixels, and 2 * 1,920,000 * 8 = 30,720,000
  // bytes.
  return {pixels, 2 * pixels * kWidestPixelBytes};
}

IBitmap IGraphics::LoadBitmap(const char* fileName, int nStates, bool framesAreHorizontal, int targetScale) {
  const std::string name = fileName ? fileName : "";
  const int requested = targetScale == 0 ? mScreenScale : targetScale;
  if (auto hit = mBitmapCache.find({name, requested}); hit != mBitmapCache.end())
    return IBitmap(hit->second, nStates, framesAreHorizontal, name);

  for (int scale : BitmapScaleSearchOrder(requested)) {
    const std::string path = LocateBitmapFile(ScaledBitmapName(name, scale), mResources);
    if (path.empty()) continue;
    // The key is the scale that was found, not the one requested. If a request for 2 ends at the
    // 3x file, the next such request misses the check above, repeats the search and finds the
    // decoded bitmap here.
    auto& cached = mBitmapCache[{name, scale}];
    BitmapProblem problem;
    if (!cached) cached = LoadAPIBitmap(path, scale, GetBitmapLimits(), problem);
    if (!cached) {
      // The lookup above created an empty entry. Left in place, it would count as a hit on the
      // next request and yield a bitmap with no pixels behind it.
      mBitmapCache.erase({name, scale});
      // Insertion succeeds once for each name, so a bitmap used by many controls is reported a
      // single time.
      if (mReportedMissing.insert(name).second)
        std::fprintf(stderr, "%seditor bitmap \"%s\" %s (%s%s%s); the controls that use it are left out\n",
                     mMessagePrefix.c_str(), QuoteControls(name).c_str(), problem.what.c_str(),
                     QuoteControls(path).c_str(), problem.detail.empty() ? "" : ": ", problem.detail.c_str());
      // A file that exists but cannot be loaded ends the search; the remaining scales are not
      // tried.
      return {};
    }
    return IBitmap(cached, nStates, framesAreHorizontal, name);
  }
  if (mReportedMissing.insert(name).second)
    std::fprintf(stderr,
                 "%seditor bitmap \"%s\" not found (looked in %s and in %s/%s/Resources); "
                 "the controls that use it are left out\n",
                 mMessagePrefix.c_str(), QuoteControls(name).c_str(),
                 QuoteControls(BundleResourcesDir(mResources)).c_str(), QuoteControls(UserMusicDir()).c_str(),
                 QuoteControls(mResources.sharedSubPath).c_str());
  return {};
}

// ---- Values ----

void IGraphics::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  if (!normalized) {
    const IParam* param = mDelegate.GetParam(paramIdx);
    if (!param) return;
    value = param->ToNormalized(value);
  }
  // The control being held by the mouse is passed over, so incoming values do not pull it away
  // from the user's hand.
  for (auto& c : mControls)
    if (c->GetParamIdx() == paramIdx && c.get() != mMouseCapture) c->SetValueFromDelegate(value);
}

void IGraphics::UpdatePeers(IControl* caller) {
  // Without the check for kNoParameter, controls bound to nothing would all share one value.
  if (!caller || caller->GetParamIdx() == kNoParameter) return;
  for (auto& c : mControls)
    if (c.get() != caller && c->GetParamIdx() == caller->GetParamIdx())
      c->SetValueFromDelegate(caller->GetValue());
}

// ---- Redrawing ----

IRECT IGraphics::ControlClip(const IControl& c) const {
  // Draw uses this one rectangle both to mark a dirty area and to clip the control, so the two
  // agree to the pixel.
  return c.GetRECT().GetPadded(0.75f).GetPixelAligned(PixelsPerPoint());
}

bool IGraphics::IsDirty() const {
  if (mRedrawAll) return true;
  for (auto& c : mControls)
    if (c->IsDirty()) return true;
  return false;
}

void IGraphics::Draw() {
  std::vector<IRECT> regions;
  if (mRedrawAll) {
    regions.push_back(IRECT(0.f, 0.f, float(mWidth), float(mHeight)));
  } else {
    // Hidden controls count here too: Hide marks the control dirty, and its area must be repainted
    // to show what lies beneath.
    for (auto& c : mControls)
      if (c->IsDirty()) regions.push_back(ControlClip(*c));
  }
  if (regions.empty()) return;

  BeginFrame(regions);
  for (auto& c : mControls) {
    if (c->IsHidden()) continue;
    const IRECT clip = ControlClip(*c);
    bool touched = false;
    for (const IRECT& r : regions) touched = touched || clip.Intersects(r);
    // A clean control is still drawn when it overlaps a repainted area, otherwise a dirty
    // neighbour beneath would paint over it.
    if (!touched) continue;
    PushClip(clip);
    c->Draw(*this);
    PopClip();
  }
  EndFrame();
  // Hidden controls are cleaned as well, or their areas would be repainted at each tick.
  for (auto& c : mControls) c->SetClean();
  mRedrawAll = false;
}

void IGraphics::StartRedrawTimer() {
  StopRedrawTimer();
  if (mFPS <= 0) return;
  mRedrawTimer = MainQueue::Get().AddTimer(1.0 / double(mFPS), [this] { Draw(); });
}

void IGraphics::StopRedrawTimer() {
  // An id of 0 means no timer is running, which makes a repeated stop harmless.
  if (mRedrawTimer) MainQueue::Get().RemoveTimer(mRedrawTimer);
  mRedrawTimer = 0;
}

// ---- Mouse ----

IControl* IGraphics::GetMouseControl(float x, float y) const {
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl* c = it->get();
    // Skipped controls let the press through to whatever lies below them.
    if (c->IsHidden() || c->IsDisabled()) continue;
    if (c->GetRECT().Contains(x, y)) return c;
  }
  return nullptr;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  mMouseCapture = GetMouseControl(x, y);
  if (mMouseCapture) mMouseCapture->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  IControl* c = mMouseCapture;
  // The capture is released before the handler runs, so values sent during the handler reach this
  // control again.
  mMouseCapture = nullptr;
  if (c) c->OnMouseUp(x, y, mod);
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  if (mMouseCapture) mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

// The second press of a double click: it arrives instead of a mouse down.
void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  // Capturing here as well lets the drag and release that follow reach the same control.
  mMouseCapture = GetMouseControl(x, y);
  if (mMouseCapture) mMouseCapture->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  // The wheel goes to the control under the pointer and leaves the capture alone.
  if (IControl* c = GetMouseControl(x, y)) c->OnMouseWheel(x, y, mod, d);
}

}  // namespace iplug::igraphics
