#pragma once
// The AUv3 plug-in class: what the audio unit (platform/au) drives.

#include <cstdint>
#include <mutex>
#include <vector>

#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

namespace iplug {

class IPlugAUv3 : public IPlugAPIBase, public IPlugProcessor {
 public:
  // What the plug-in calls back on the host-side audio unit.
  class Host {
   public:
    virtual ~Host() = default;
    // Sets the value of an entry of the host's parameter tree, as the framework does
    // when it informs the host of a change.
    virtual void SetParameterTreeValue(int paramIdx, float value) = 0;
  };

  // One parameter event of a render call; a ramp arrives with its end value.
  struct ParamEvent {
    int paramIdx;
    double value;
    int sampleOffset;
  };

  IPlugAUv3(const InstanceInfo& info, const Config& config);
  ~IPlugAUv3() override;

  void SetHost(Host* host) { mHost = host; }

  // Parameter-tree road (any thread): stepped, clamped, stored, then the hook.
  void SetParameterFromValueObserver(uint64_t address, float value);
  float GetParameter(uint64_t address) const;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;

  // Render resources: sample rate and maximum frames, then OnReset. False (and nothing
  // changed) when the rate or the frame count cannot be used; *error says why.
  bool AllocateRenderResources(double sampleRate, int maxFrames, const char** error);
  int GetMaxFrames() const { return mMaxFrames; }

  // One render call: widens the input into the framework's buffers, applies the events in
  // order, calls ProcessBlock once and rounds the output to float. nFrames must not exceed
  // the allocated maximum; inputs and outputs may be the same buffers.
  void ProcessWithEvents(const ITimeInfo& timeInfo, const ParamEvent* events, int nEvents,
                         const float* const* inputs, float* const* outputs, int nFrames) noexcept;
  // The same render call in its three steps, for a caller that maps its own events:
  // time information and input, then each event in order, then the block and the output.
  void BeginRender(const ITimeInfo& timeInfo, const float* const* inputs, int nFrames) noexcept;
  void ApplyParamEvent(const ParamEvent& event) noexcept;  // unknown indices are ignored
  void EndRender(float* const* outputs, int nFrames) noexcept;

 private:
  Host* mHost = nullptr;
  int mMaxFrames = 0;
  std::vector<double> mBuffers;  // two inputs, then two outputs, mMaxFrames each
};

// Construction lock of MakePlug: process-wide, recursive, created on first use.
std::recursive_mutex& PlugCreationMutex();
// Defined by the plug-in; whoever creates an audio unit hands it over.
IPlugAUv3* MakePlug(const InstanceInfo& info);

}  // namespace iplug
