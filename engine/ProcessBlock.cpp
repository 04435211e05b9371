// PLACEHOLDER (signal chain)
#include "../ZazuzodOrived.h"
void ZazuzodOrived::ProcessBlock(double**, double**, int) {}
void ZazuzodOrived::bit_decimator_function(double*, double*) {}
float ZazuzodOrived::filter_envelop_function(double) { return 0.f; }
float ZazuzodOrived::filter_sensitivity_function(float, float) { return 0.f; }
void ZazuzodOrived::filter_block(double*, double*, double, double*, double*) {}
float ZazuzodOrived::LFO_filter_modulation() { return 0.f; }
float ZazuzodOrived::lfo_sync_type_calc_func() { return 0.f; }
void ZazuzodOrived::update_glitch_buffers() {}
