// The render side of the AUv3 plug-in: render resources and one render call (widen the
// input, apply the parameter events, process the block, round the output to float). The
// render call allocates nothing and takes no lock.
#include <cfloat>
#include <cmath>
#include <new>

#include "IPlugAUv3.h"

namespace iplug {

namespace {

// The nearest float; beyond the float range the largest float of that sign, so that a finite
// sample never reaches the host as an infinity. NaN stays NaN.
float ToFloat(double v) noexcept {
  if (v > double(FLT_MAX)) return FLT_MAX;
  if (v < -double(FLT_MAX)) return -FLT_MAX;
  return float(v);
}

}  // namespace

bool IPlugAUv3::AllocateRenderResources(double sampleRate, int maxFrames, const char** error) {
  const char* problem = nullptr;
  // The engine keeps the rate in whole hertz in a 32-bit integer.
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0) || !(sampleRate < 2147483648.0))
    problem = "the sample rate must be a finite number of hertz above 0 and below 2147483648";
  else if (maxFrames <= 0)
    problem = "the maximum number of frames to render must be at least 1";
  if (!problem) {
    try {
      mBuffers.assign(size_t(maxFrames) * 4, 0.0);
    } catch (const std::bad_alloc&) {
      problem = "not enough memory for the render buffers";
    }
  }
  if (problem) {
    if (error) *error = problem;
    return false;
  }
  SetSampleRate(sampleRate);
  SetBlockSize(maxFrames);
  mMaxFrames = maxFrames;
  OnReset();
  return true;
}

void IPlugAUv3::BeginRender(const ITimeInfo& timeInfo, const float* const* inputs, int nFrames) noexcept {
  SetTimeInfo(timeInfo);
  if (nFrames <= 0 || nFrames > mMaxFrames) return;
  // Copied before anything is written: the host may hand the same buffers as output.
  for (int c = 0; c < 2; ++c) {
    double* to = mBuffers.data() + size_t(c) * size_t(mMaxFrames);
    const float* from = inputs ? inputs[c] : nullptr;
    for (int i = 0; i < nFrames; ++i) to[i] = from ? double(from[i]) : 0.0;  // unconnected: silence
  }
}

void IPlugAUv3::ApplyParamEvent(const ParamEvent& event) noexcept {
  IParam* param = GetParam(event.paramIdx);
  if (!param) return;
  param->Set(event.value);
  OnParamChange(event.paramIdx, kHost, event.sampleOffset);
  SendParameterValueFromAPI(event.paramIdx, param->GetNormalized(), true);
}

void IPlugAUv3::EndRender(float* const* outputs, int nFrames) noexcept {
  if (nFrames < 0 || nFrames > mMaxFrames) return;
  double* base = mBuffers.data();  // null with 0 frames before the first allocation
  const size_t n = size_t(mMaxFrames);
  double* in[2] = {base, base + n};
  double* out[2] = {base + 2 * n, base + 3 * n};
  ProcessBlock(in, out, nFrames);
  for (int c = 0; c < 2; ++c) {
    if (!outputs || !outputs[c]) continue;
    for (int i = 0; i < nFrames; ++i) outputs[c][i] = ToFloat(out[c][i]);
  }
}

void IPlugAUv3::ProcessWithEvents(const ITimeInfo& timeInfo, const ParamEvent* events, int nEvents,
                                  const float* const* inputs, float* const* outputs, int nFrames) noexcept {
  BeginRender(timeInfo, inputs, nFrames);
  for (int e = 0; e < nEvents; ++e) ApplyParamEvent(events[e]);
  EndRender(outputs, nFrames);
}

}  // namespace iplug
