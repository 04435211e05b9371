// The audio side of the framework: sample rate, block size, host time information.
#include "IPlugProcessor.h"

#include <algorithm>

namespace iplug {

IPlugProcessor::IPlugProcessor(const Config& config) : mLatency(config.latency) {}

IPlugProcessor::~IPlugProcessor() = default;

// A processor that does not override the block passes its input through.
void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  for (int c = 0; c < 2; ++c)
    if (nFrames > 0) std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
}

double IPlugProcessor::GetSamplesPerBeat() const {
  return mTimeInfo.mTempo > 0.0 ? mSampleRate * 60.0 / mTimeInfo.mTempo : 0.0;
}

}  // namespace iplug
