// The editor's graphics factory, where its bitmaps lie, and its installation into the editor
// delegate.

#include "../ZazuzodOrived.h"
#include "../platform/igraphics/IGraphics.h"
#include "EditorBitmaps.h"

#ifndef ZAZUZOD_RESOURCES_DIR
#define ZAZUZOD_RESOURCES_DIR "resources"
#endif

iplug::igraphics::BundleResources EditorBundleResources(const char* bundleID, const char* sharedSubPath) {
  // A null bundleID or sharedSubPath is passed on as an empty string.
  return {bundleID ? bundleID : "", "ZAZUZOD_RESOURCES", ZAZUZOD_RESOURCES_DIR,
          sharedSubPath ? sharedSubPath : ""};
}

void ZazuzodOrived::CreatePlugGraphics() {
  // Both lambdas are only stored here and capture the raw this pointer, so they must not be called
  // once the plug-in is destroyed.
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(); };
  // Slots that get no control stay null, which setDisabledWindow and EditorReactions::Apply test
  // before use.
  for (auto& c : paramControls) c = nullptr;
  mLayoutFunc = [this](iplug::igraphics::IGraphics* pGraphics) { LayoutEditor(pGraphics); };
}

iplug::igraphics::IGraphics* ZazuzodOrived::MakeEditorGraphics() {
  constexpr int kFramesPerSecond = 60;
  constexpr float kScale = 1.f;
  const iplug::Config& config = GetConfig();
  // The plug-in name doubles as the shared sub-path, so the last place searched is
  // MUSIC/ZazuzodOrived/Resources.
  return iplug::igraphics::MakeGraphics(*this, kEditorWidth, kEditorHeight, kFramesPerSecond, kScale,
                                        EditorBundleResources(config.bundleID, config.pluginName),
                                        kEditorMessagePrefix);
}
