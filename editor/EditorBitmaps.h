#pragma once
// The editor's bitmaps and which kind of control each parameter slot gets: read by the
// layout and by the program that draws the bitmaps.

#include "../engine/Parameters.h"
#include "../platform/igraphics/BitmapLookup.h"

struct EditorBitmap {
  const char* fileName;
  int frames;
  int requestedScale;  // 0: the screen scale
};

inline constexpr EditorBitmap kBackgroundBitmap{"VexlaFilterNewNew.png", 1, 0};
inline constexpr EditorBitmap kKnobBitmap{"untitled222-6.png", 31, 2};
inline constexpr EditorBitmap kFaderBitmap{"XV_VFader.png", 3, 3};
inline constexpr EditorBitmap kSwitchBitmap{"button_sm.png", 2, 3};
inline constexpr EditorBitmap kSevenPositionBitmap{"Pink-4.png", 7, 2};
inline constexpr EditorBitmap kLedBitmap{"Green LED.png", 2, 2};
inline constexpr EditorBitmap kGlitchScreenBitmap{"glitchscreenn.png", 1, 0};
inline constexpr EditorBitmap kFractionsBitmap{"kesirlisayilar.png", 1, 0};

// Where the bitmaps lie: the bundle's resources ($ZAZUZOD_RESOURCES names an installed copy,
// else the project's resources folder), then MUSIC/<sharedSubPath>/Resources.
iplug::igraphics::BundleResources EditorBundleResources(const char* bundleID, const char* sharedSubPath);
// Starts the editor's messages on stderr.
inline constexpr const char* kEditorMessagePrefix = "zazuzod: ";

enum class ControlKind {
  kNone,           // the slot gets no control
  kRotaryKnob,     // 31-frame knob, gearing 4
  kFader,          // three-position fader, gearing 1
  kSwitch,         // on/off switch
  kSevenPosition,  // seven-position knob, gearing 4
  kLfoRate,        // the free rotary knob and, above it, the synchronised seven-position knob
};

// The rate has two controls; every other slot's follows from its parameter kind.
constexpr ControlKind ControlKindOf(int paramIdx) {
  if (paramIdx == kLfoRate) return ControlKind::kLfoRate;
  switch (KindOf(paramIdx)) {
    case ParamKind::kContinuous:
      return ControlKind::kRotaryKnob;
    case ParamKind::kThreePosition:
      return ControlKind::kFader;
    case ParamKind::kSevenPosition:
      return ControlKind::kSevenPosition;
    case ParamKind::kSwitch:
      return ControlKind::kSwitch;
    case ParamKind::kUndefined:
      break;
  }
  return ControlKind::kNone;
}

// Positions of the fixed display controls (top-left corners, points).
struct EditorPoint {
  float x, y;
};
inline constexpr EditorPoint kLowPassLedPos{330, 275};
inline constexpr EditorPoint kBandPassLedPos{330, 295};
inline constexpr EditorPoint kHighPassLedPos{330, 315};
inline constexpr EditorPoint kSilenceLedPos{330, 375};
inline constexpr EditorPoint kFractionsPos{413, 65};
inline constexpr EditorPoint kGlitchScreenPos{103, 467};
// The glitch display's rectangle: left, top, right, bottom.
inline constexpr float kGlitchDisplayRect[4] = {115, 475, 243, 555};

inline constexpr int kEditorWidth = 664;
inline constexpr int kEditorHeight = 600;
