#pragma once
// Rendering a whole file through an audio unit as a host would: render call by render call,
// with the host's tempo, meter and transport, automation events in the call that contains
// their frame, and the main queue's virtual clock moved on by each call's duration.

#include <cstdint>
#include <functional>
#include <vector>

#include "../platform/au/AudioUnit.h"
#include "AudioFile.h"

struct AutomationEvent {
  int64_t frame = 0;       // frame of the file
  uint64_t address = 0;    // parameter address (= index)
  float value = 0.f;       // real value, as in the parameter tree
};

struct RenderOptions {
  double tempo = 120.0;
  double numerator = 4.0;
  int64_t denominator = 4;
  double start = 0.0;           // transport position of the first frame
  bool transport = true;        // false: no transport state (the framework's position -1)
  bool musicalContext = true;   // false: no tempo or meter (the framework's 120 and 4/4)
  uint32_t blockSize = 512;     // frames per render call, the last one shorter; also the maximum
  std::vector<AutomationEvent> automation;  // any order; events of one frame keep their order
  // Called after each render call with the frames rendered so far and the total.
  std::function<void(size_t done, size_t total)> progress;
};

// Allocates render resources at the input's sample rate and the block size (a refusal is a
// UsageError), renders every frame and returns the output at the input's rate. Events at or
// past the end of the input are not reached.
StereoAudio RenderOffline(au::AudioUnit& unit, const StereoAudio& input, const RenderOptions& options);
