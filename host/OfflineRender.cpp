// Offline rendering through the audio unit, render call by render call.
#include "OfflineRender.h"

#include <algorithm>
#include <string>

#include "../platform/iplug/MainQueue.h"
#include "HostSetup.h"

StereoAudio RenderOffline(au::AudioUnit& unit, const StereoAudio& input, const RenderOptions& options) {
  const uint32_t block = options.blockSize;
  if (block == 0) throw UsageError("the block size must be at least 1 frame");
  std::string error;
  if (!unit.allocateRenderResources(input.sampleRate, block, &error))
    throw UsageError("cannot render at " + std::to_string(input.sampleRate) + " Hz: " + error);

  std::vector<AutomationEvent> events = options.automation;
  std::stable_sort(events.begin(), events.end(),
                   [](const AutomationEvent& a, const AutomationEvent& b) { return a.frame < b.frame; });

  const size_t total = input.Frames();
  StereoAudio output;
  output.sampleRate = input.sampleRate;
  output.left.resize(total);
  output.right.resize(total);

  au::MusicalContext context;
  context.currentTempo = options.tempo;
  context.timeSignatureNumerator = options.numerator;
  context.timeSignatureDenominator = options.denominator;
  au::TransportState transport;
  std::vector<au::RenderEvent> callEvents;
  size_t nextEvent = 0;
  iplug::MainQueue& queue = iplug::MainQueue::Get();

  for (size_t done = 0; done < total;) {
    const auto frames = uint32_t(std::min<size_t>(block, total - done));
    callEvents.clear();
    for (; nextEvent < events.size() && events[nextEvent].frame < int64_t(done + frames); ++nextEvent) {
      const AutomationEvent& e = events[nextEvent];
      if (e.frame < int64_t(done)) continue;  // before the first frame: never reached
      au::RenderEvent r;
      r.type = au::RenderEvent::Type::kParameter;
      r.eventSampleTime = e.frame - int64_t(done);
      r.parameterAddress = e.address;
      r.value = e.value;
      callEvents.push_back(r);
    }
    transport.currentSamplePosition = options.start + double(done);
    const float* in[2] = {input.left.data() + done, input.right.data() + done};
    float* out[2] = {output.left.data() + done, output.right.data() + done};
    const int status = unit.render(frames, in, out, callEvents.data(), callEvents.size(),
                                   options.musicalContext ? &context : nullptr,
                                   options.transport ? &transport : nullptr);
    if (status != au::kNoErr) throw IoError("the audio unit refused to render (status " + std::to_string(status) + ")");
    done += frames;
    queue.Advance(double(frames) / input.sampleRate);
    if (options.progress) options.progress(done, total);
  }
  return output;
}
