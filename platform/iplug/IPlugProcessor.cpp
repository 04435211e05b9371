// PLACEHOLDER (signal chain): minimal bodies so the tree links.
#include "IPlugProcessor.h"
namespace iplug {
IPlugProcessor::IPlugProcessor(const Config& config) : mLatency(config.latency) {}
IPlugProcessor::~IPlugProcessor() = default;
void IPlugProcessor::ProcessBlock(double**, double**, int) {}
double IPlugProcessor::GetSamplesPerBeat() const { return mTimeInfo.mTempo > 0.0 ? mSampleRate * 60.0 / mTimeInfo.mTempo : 0.0; }
}  // namespace iplug
