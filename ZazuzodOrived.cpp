// PLACEHOLDER (core): construction and the factory.
#include "ZazuzodOrived.h"

namespace {
const iplug::Config kConfig = {kNumParams, 36, "2-2", "ZazuzodOrived", "", "Vexla", 0x00010000,
                               iplug::FourCC("Viza"), iplug::FourCC("Veza"), 0, false, false, false, false, 0,
                               true, 600, 600, 300, 1200, 300, 1200, false, "com.vexla.ZazuzodOrived.AUv3"};
}

ZazuzodOrived::ZazuzodOrived(const iplug::InstanceInfo& info) : iplug::IPlugAUv3(info, kConfig) {
  InitializeAll();
  CreateParams();
  CreatePlugGraphics();
  CreatePresets();
}
ZazuzodOrived::~ZazuzodOrived() = default;
void ZazuzodOrived::InitializeAll() {
  glitch_buffer_l = std::make_unique<double[]>(kGlitchBufferSize);
  glitch_buffer_r = std::make_unique<double[]>(kGlitchBufferSize);
}
void ZazuzodOrived::OnActivate(bool) {}
void ZazuzodOrived::OnReset() {}

iplug::IPlugAUv3* iplug::MakePlug(const iplug::InstanceInfo& info) {
  std::lock_guard<std::recursive_mutex> lock(PlugCreationMutex());
  return new ZazuzodOrived(info);
}
