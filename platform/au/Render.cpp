// The audio unit's render side: render resources and the render block. The render call
// allocates nothing and takes no lock.
#include <climits>
#include <cmath>

#include "AudioUnit.h"
#include "engine/Conversions.h"

namespace au {

namespace {

// The host's numerator is a double; one that is not finite or does not fit the framework's
// 32-bit field cannot be converted, and counts as the default 4.
int NumeratorOf(double numerator) { return engine::TruncToInt32IfInRange(numerator).value_or(4); }

int DenominatorOf(int64_t denominator) {
  return denominator < INT_MIN || denominator > INT_MAX ? 4 : int(denominator);
}

}  // namespace

bool AudioUnit::allocateRenderResources(double sampleRate, uint32_t maximumFramesToRender,
                                        std::string* error) {
  const char* problem = nullptr;
  if (maximumFramesToRender > uint32_t(INT_MAX))
    problem = "the maximum number of frames to render must be below 2147483648";
  else if (!mPlug->AllocateRenderResources(sampleRate, int(maximumFramesToRender), &problem) && !problem)
    problem = "cannot allocate render resources";
  if (problem) {
    if (error) *error = problem;
    return false;
  }
  if (error) error->clear();
  mMaxFrames = maximumFramesToRender;
  mRenderResourcesAllocated = true;
  return true;
}

void AudioUnit::deallocateRenderResources() { mRenderResourcesAllocated = false; }

double AudioUnit::sampleRate() const { return mPlug->GetSampleRate(); }

int AudioUnit::render(uint32_t frameCount, const float* const* inputs, float* const* outputs,
                      const RenderEvent* events, size_t eventCount, const MusicalContext* musicalContext,
                      const TransportState* transportState) noexcept {
  if (!mRenderResourcesAllocated) return kErrUninitialized;
  if (frameCount > mMaxFrames) return kErrTooManyFramesToProcess;

  iplug::ITimeInfo time;  // 120, 4/4 and position -1 where the host offers nothing
  if (musicalContext) {
    time.mTempo = musicalContext->currentTempo;
    time.mNumerator = NumeratorOf(musicalContext->timeSignatureNumerator);
    time.mDenominator = DenominatorOf(musicalContext->timeSignatureDenominator);
  }
  if (transportState) time.mSamplePos = transportState->currentSamplePosition;

  const int frames = int(frameCount);
  mPlug->BeginRender(time, inputs, frames);
  for (size_t e = 0; e < eventCount && events; ++e) {
    const RenderEvent& event = events[e];
    if (event.parameterAddress > uint64_t(INT_MAX)) continue;
    const int64_t offset = event.eventSampleTime;
    mPlug->ApplyParamEvent({int(event.parameterAddress), double(event.value),
                            offset < INT_MIN   ? INT_MIN
                            : offset > INT_MAX ? INT_MAX
                                               : int(offset)});
  }
  mPlug->EndRender(outputs, frames);
  return kNoErr;
}

}  // namespace au
