// The member function of the four-pole filter: one stereo sample, left channel first.
#include "Filter.h"

#include "../ZazuzodOrived.h"

namespace {

using States = engine::FilterStates<float>;

States Load(const ZazuzodOrived& z, int ch) { return {z.b0[ch], z.b1[ch], z.b2[ch], z.b3[ch], z.b4[ch]}; }

void Store(ZazuzodOrived& z, int ch, const States& s) {
  z.b0[ch] = s.b0;
  z.b1[ch] = s.b1;
  z.b2[ch] = s.b2;
  z.b3[ch] = s.b3;
  z.b4[ch] = s.b4;
}

}  // namespace

void ZazuzodOrived::filter_block(double* inL, double* inR, double cutoff, double* outL, double* outR) {
  for (int ch = 0; ch < 2; ++ch) {
    States s = Load(*this, ch);
    engine::GuardStates(s);
    Store(*this, ch, s);
  }
  const engine::FilterCoefficients c = engine::ComputeFilterCoefficients(cutoff, fFilterQ);
  const engine::FilterOutput output = engine::SelectFilterOutput(fFilterType);
  double* const inputs[2] = {inL, inR};
  double* const outputs[2] = {outL, outR};
  for (int ch = 0; ch < 2; ++ch) {
    States s = Load(*this, ch);
    const float y = engine::FilterStep(s, static_cast<float>(*inputs[ch]), c.p, c.f, c.k, output);
    Store(*this, ch, s);
    *outputs[ch] = static_cast<double>(y);
  }
}
