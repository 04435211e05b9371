#pragma once
// The editor's graphics context: its size and scales, the control list, bitmap loading,
// redrawing of dirty controls, and the mouse.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../iplug/MainQueue.h"
#include "BitmapLookup.h"
#include "IControl.h"
#include "IGraphicsStructs.h"

namespace iplug::igraphics {

class IGEditorDelegate;

class IGraphics {
 public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // ---- Window (main thread) ----
  // Creates the editor view inside pParent, sets the screen scale, runs the layout, sends
  // every value to the controls and adds the view to the parent; returns the view.
  virtual void* OpenWindow(void* pParent) = 0;
  virtual void CloseWindow() = 0;
  virtual bool WindowIsOpen() const = 0;

  // ---- Drawing primitives (a null blend: full opacity, normal compositing) ----
  virtual void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend) = 0;
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2,
                        const IBlend* blend = nullptr, float thickness = 1.f) = 0;
  virtual void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr) = 0;
  virtual void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                          float thickness = 1.f) = 0;

  // ---- Settings ----
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  int GetScreenScale() const { return mScreenScale; }
  // A new screen scale: every control reloads its bitmap at it and everything is redrawn.
  void SetScreenScale(int scale);
  // Size in points and draw scale; the layout is not run again.
  void Resize(int w, int h, float scale);
  void SetBundleResources(const BundleResources& resources) { mResources = resources; }
  const char* GetBundleID() const { return mResources.bundleID.c_str(); }
  const char* GetSharedResourcesSubPath() const { return mResources.sharedSubPath.c_str(); }
  // Starts each message this context writes on stderr.
  void SetMessagePrefix(const char* prefix) { mMessagePrefix = prefix ? prefix : ""; }
  IGEditorDelegate* GetDelegate() const { return &mDelegate; }

  // ---- Controls (the list order is the drawing order) ----
  // A 1-frame bitmap at the screen scale shown at (0, 0), first in the list. Null when the
  // file cannot be found.
  IControl* AttachBackground(const char* fileName);
  // Takes ownership, connects the control to the delegate, initialises it and appends it.
  IControl* AttachControl(IControl* control, int ctrlTag = kNoTag, const char* group = "");
  int NControls() const { return int(mControls.size()); }
  IControl* GetControl(int idx) const;
  void RemoveAllControls();

  // ---- Bitmaps ----
  // targetScale 0 means the screen scale. An empty handle when no variant is found or the
  // one found cannot be used; each such bitmap is reported once on stderr.
  IBitmap LoadBitmap(const char* fileName, int nStates = 1, bool framesAreHorizontal = false,
                     int targetScale = 0);

  // What one bitmap file may take. No bitmap needs more pixels than the whole editor at
  // scale 2, the largest picture it draws (a filmstrip is long in one direction only, so
  // the bound is on the pixel count, not on each side), and no file of such a picture
  // needs more bytes than twice its pixels as 16-bit RGBA, stored uncompressed.
  struct BitmapLimits {
    int64_t maxPixels;
    int64_t maxFileBytes;
  };
  BitmapLimits GetBitmapLimits() const;
  // Why a file that was found gave no bitmap, for the one message about it.
  struct BitmapProblem {
    std::string what = "cannot be decoded";
    std::string detail;  // after the path, when there is more to say
  };

  // ---- Values ----
  // A host or preset value for every control bound to paramIdx, except the one the user drags.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  // Brings the other controls bound to the caller's slot up to date.
  void UpdatePeers(IControl* caller);

  // ---- Redrawing ----
  bool IsDirty() const;
  // Redraws every dirty control and whatever lies under or over it, then clears the flags.
  void Draw();
  // The area a control may paint: its rectangle grown by 0.75 points, pixel-aligned outward.
  IRECT ControlClip(const IControl& c) const;

  // ---- Mouse (points; dY positive downwards) ----
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // The last attached control under the point that is neither hidden nor disabled.
  IControl* GetMouseControl(float x, float y) const;
  IControl* GetCapturedControl() const { return mMouseCapture; }
  void HideMouseCursor(bool hide) { mCursorHidden = hide; }
  bool IsCursorHidden() const { return mCursorHidden; }

 protected:
  // Decodes an image file found for a variant of the given scale, refusing one beyond the
  // limits before decoding it; null, with the problem filled in, when it cannot.
  virtual std::shared_ptr<APIBitmap> LoadAPIBitmap(const std::string& path, int scale,
                                                   const BitmapLimits& limits, BitmapProblem& problem) = 0;
  // Frame drawing: clip to the union of the regions, then per control to its own clip.
  virtual void BeginFrame(const std::vector<IRECT>& regions) = 0;
  virtual void EndFrame() = 0;
  virtual void PushClip(const IRECT& r) = 0;
  virtual void PopClip() = 0;
  // The drawing surface follows a change of size or scale.
  virtual void OnSizeOrScaleChanged() {}

  void StartRedrawTimer();
  void StopRedrawTimer();
  float PixelsPerPoint() const { return mDrawScale * float(mScreenScale); }

 private:
  IGEditorDelegate& mDelegate;
  int mWidth, mHeight, mFPS;
  float mDrawScale;
  int mScreenScale = 1;
  BundleResources mResources;
  std::string mMessagePrefix;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::map<std::pair<std::string, int>, std::shared_ptr<APIBitmap>> mBitmapCache;
  std::set<std::string> mReportedMissing;
  IControl* mMouseCapture = nullptr;
  bool mCursorHidden = false;
  bool mRedrawAll = true;
  MainQueue::TimerId mRedrawTimer = 0;
};

// The graphics-context factory of the platform: a cairo-backed context that looks for its
// bitmaps where the plug-in says and starts its messages with the plug-in's prefix.
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale,
                        const BundleResources& resources, const char* messagePrefix);

}  // namespace iplug::igraphics
