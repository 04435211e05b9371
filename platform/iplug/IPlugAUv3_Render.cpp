// PLACEHOLDER (signal chain): minimal bodies so the tree links.
#include "IPlugAUv3.h"
namespace iplug {
bool IPlugAUv3::AllocateRenderResources(double sampleRate, int maxFrames, const char**) {
  SetSampleRate(sampleRate); SetBlockSize(maxFrames); mMaxFrames = maxFrames; mBuffers.assign(size_t(maxFrames) * 4, 0.0); OnReset();
  return true;
}
void IPlugAUv3::ProcessWithEvents(const ITimeInfo&, const ParamEvent*, int, const float* const*, float* const*, int) noexcept {}
}  // namespace iplug
