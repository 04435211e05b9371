// PLACEHOLDER (signal chain)
#include "AudioUnit.h"
namespace au {
bool AudioUnit::allocateRenderResources(double sampleRate, uint32_t maxFrames, std::string*) {
  const char* err = nullptr;
  if (!mPlug->AllocateRenderResources(sampleRate, int(maxFrames), &err)) return false;
  mRenderResourcesAllocated = true; mMaxFrames = maxFrames; return true;
}
void AudioUnit::deallocateRenderResources() { mRenderResourcesAllocated = false; }
double AudioUnit::sampleRate() const { return mPlug->GetSampleRate(); }
int AudioUnit::render(uint32_t, const float* const*, float* const*, const RenderEvent*, size_t, const MusicalContext*, const TransportState*) noexcept { return kNoErr; }
}  // namespace au
