#pragma once
// Plain records the plug-in framework passes around: configuration, instance info,
// host time information and the sources of a parameter change.

#include <cstdint>

namespace iplug {

// Where a parameter change came from. kPresetRecall (2) is what a preset recall
// or a state restore hands to the hook pass.
enum EParamSource { kReset = 0, kHost = 1, kPresetRecall = 2, kUI = 3, kDelegate = 4, kUnknown = 5 };

// An AUv3 instance carries nothing in its instance record.
struct InstanceInfo {};

// Compile-time configuration the plug-in hands to the framework.
struct Config {
  int nParams;
  int nPresets;
  const char* channelIOStr;
  const char* pluginName;
  const char* productName;
  const char* mfrName;
  int vendorVersion;  // major << 16 | minor << 8 | patch
  uint32_t uniqueID;  // four-character code
  uint32_t mfrID;     // four-character code
  int latency;
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;
  int plugType;  // 0: effect
  bool plugHasUI;
  int plugWidth;
  int plugHeight;
  int plugMinWidth;
  int plugMaxWidth;
  int plugMinHeight;
  int plugMaxHeight;
  bool plugHostResize;
  const char* bundleID;
};

// Snapshot of the host transport, filled before every block. The defaults are
// what a host that offers no musical context or transport state gets.
struct ITimeInfo {
  double mTempo = 120.0;
  double mSamplePos = -1.0;
  int mNumerator = 4;
  int mDenominator = 4;
};

constexpr uint32_t FourCC(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
         uint32_t(uint8_t(c[3]));
}

}  // namespace iplug
