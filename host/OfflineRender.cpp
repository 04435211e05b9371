// Offline rendering through the audio unit, render call by render call.
#include "OfflineRender.h"

#include <algorithm>
#include <string>

#include "../platform/iplug/MainQueue.h"
#include "HostSetup.h"

// Sorts its own copy of the automation, so the caller's options stay as they were. A zero block
// size is refused first, since PieceFrames divides by it.
OfflineRenderer::OfflineRenderer(au::AudioUnit& unit, double sampleRate, const RenderOptions& options,
                                 size_t totalFrames)
    : mUnit(unit), mSampleRate(sampleRate), mOptions(options), mTotal(totalFrames) {
  if (mOptions.blockSize == 0) throw UsageError("the block size must be at least 1 frame");
  std::string error;
  if (!unit.allocateRenderResources(sampleRate, mOptions.blockSize, &error))
    throw UsageError("cannot render at " + std::to_string(sampleRate) + " Hz: " + error);
  // Render walks the events once, front to back, and so needs them by frame. The stable sort lets
  // the later of two events on one frame still come last.
  std::stable_sort(mOptions.automation.begin(), mOptions.automation.end(),
                   [](const AutomationEvent& a, const AutomationEvent& b) { return a.frame < b.frame; });
}

// The largest whole number of blocks within 65536 frames, but at least one block: 512 gives 65536,
// 1000 gives 65 blocks or 65000, and 100000 gives 100000.
size_t OfflineRenderer::PieceFrames() const {
  const size_t block = mOptions.blockSize;
  return block * std::max<size_t>(1, 65536 / block);
}

void OfflineRenderer::Render(float* left, float* right, size_t frames) {
  au::MusicalContext context;
  context.currentTempo = mOptions.tempo;
  context.timeSignatureNumerator = mOptions.numerator;
  context.timeSignatureDenominator = mOptions.denominator;
  au::TransportState transport;
  const std::vector<AutomationEvent>& events = mOptions.automation;
  iplug::MainQueue& queue = iplug::MainQueue::Get();

  for (size_t offset = 0; offset < frames;) {
    const auto n = uint32_t(std::min<size_t>(mOptions.blockSize, frames - offset));
    const size_t start = mDone;
    mCallEvents.clear();
    // mNextEvent carries over between calls and pieces. With 512-frame blocks, an event at frame
    // 700 waits for the second call (512 to 1023) and gets the offset 188; one at exactly start +
    // n belongs to the next call.
    for (; mNextEvent < events.size() && events[mNextEvent].frame < int64_t(start + n); ++mNextEvent) {
      const AutomationEvent& e = events[mNextEvent];
      if (e.frame < int64_t(start)) continue;  // before the first frame: never reached
      au::RenderEvent r;
      r.type = au::RenderEvent::Type::kParameter;
      r.eventSampleTime = e.frame - int64_t(start);
      r.parameterAddress = e.address;
      r.value = e.value;
      mCallEvents.push_back(r);
    }
    transport.currentSamplePosition = mOptions.start + double(start);
    // Input and output are the same memory, so each call overwrites the sound it reads.
    float* io[2] = {left + offset, right + offset};
    const float* in[2] = {io[0], io[1]};
    const int status =
        mUnit.render(n, in, io, mCallEvents.data(), mCallEvents.size(),
                     mOptions.musicalContext ? &context : nullptr, mOptions.transport ? &transport : nullptr);
    if (status != au::kNoErr)
      throw IoError("the audio unit refused to render (status " + std::to_string(status) + ")");
    offset += n;
    mDone += n;
    // The clock moves only after the call has rendered, by its length in seconds: 512 frames at
    // 48000 Hz is about 10.7 ms.
    queue.Advance(double(n) / mSampleRate);
    if (mOptions.progress) mOptions.progress(mDone, mTotal);
  }
}

StereoAudio RenderOffline(au::AudioUnit& unit, StereoAudio audio, const RenderOptions& options) {
  OfflineRenderer renderer(unit, audio.sampleRate, options, audio.Frames());
  renderer.Render(audio.left.data(), audio.right.data(), audio.Frames());
  return audio;
}
