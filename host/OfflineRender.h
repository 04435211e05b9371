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
  int64_t frame = 0;     // frame of the file
  uint64_t address = 0;  // parameter address (= index)
  float value = 0.f;     // real value, as in the parameter tree
};

struct RenderOptions {
  double tempo = 120.0;
  double numerator = 4.0;
  int64_t denominator = 4;
  double start = 0.0;                       // transport position of the first frame
  bool transport = true;                    // false: no transport state (the framework's position -1)
  bool musicalContext = true;               // false: no tempo or meter (the framework's 120 and 4/4)
  uint32_t blockSize = 512;                 // frames per render call, the last one shorter; also the maximum
  std::vector<AutomationEvent> automation;  // any order; events of one frame keep their order
  // Called after each render call with the frames rendered so far and the total.
  std::function<void(size_t done, size_t total)> progress;
};

// Renders a file piece by piece, each piece in place: the render calls, the transport
// position, the automation and the main queue's clock run on across pieces. Every piece but
// the last must be a whole number of blocks (PieceFrames gives a good size), so that the
// render calls are the same as for the file in one piece.
class OfflineRenderer {
 public:
  // Allocates render resources at the rate and the block size; a refusal is a UsageError.
  OfflineRenderer(au::AudioUnit& unit, double sampleRate, const RenderOptions& options, size_t totalFrames);
  void Render(float* left, float* right, size_t frames);  // throws IoError if the unit refuses
  size_t FramesDone() const { return mDone; }
  size_t PieceFrames() const;

 private:
  au::AudioUnit& mUnit;
  double mSampleRate;
  RenderOptions mOptions;
  size_t mTotal;
  size_t mDone = 0;
  size_t mNextEvent = 0;
  std::vector<au::RenderEvent> mCallEvents;
};

// Allocates render resources at the input's sample rate and the block size (a refusal is a
// UsageError), renders every frame and returns the output at the input's rate. The output is
// rendered in place of the input (the host may hand the same buffers), so a moved-in input
// costs no second buffer. Events at or past the end of the input are not reached.
StereoAudio RenderOffline(au::AudioUnit& unit, StereoAudio audio, const RenderOptions& options);
