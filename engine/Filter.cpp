// The member function of the four-pole filter: one stereo sample, left channel first.
#include "Filter.h"

#include "../ZazuzodOrived.h"

void ZazuzodOrived::filter_block(double* inL, double* inR, double cutoff, double* outL, double* outR) {
  // One resonance and one type for both channels.
  const engine::LaneCoefficients<float> c = engine::FilterCoefficients<float>(cutoff, fFilterQ);
  const engine::FilterOutput output = engine::SelectFilterOutput(fFilterType);
  double* const inputs[2] = {inL, inR};
  double* const outputs[2] = {outL, outR};
  for (int ch = 0; ch < 2; ++ch) {
    engine::FilterStates<float> s{b0[ch], b1[ch], b2[ch], b3[ch], b4[ch]};
    const float y = engine::FilterSample(s, static_cast<float>(*inputs[ch]), c, output);
    b0[ch] = s.b0;
    b1[ch] = s.b1;
    b2[ch] = s.b2;
    b3[ch] = s.b3;
    b4[ch] = s.b4;
    *outputs[ch] = static_cast<double>(y);
  }
}
