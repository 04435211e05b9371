// PLACEHOLDER (core): minimal bodies so the tree links.
#include "IPlugAUv3.h"
namespace iplug {
IPlugAUv3::IPlugAUv3(const InstanceInfo&, const Config& config) : IPlugAPIBase(config), IPlugProcessor(config) {}
IPlugAUv3::~IPlugAUv3() = default;
void IPlugAUv3::SetParameterFromValueObserver(uint64_t address, float value) {
  IParam* p = GetParam(int(address)); if (!p) return;
  p->Set(double(value)); OnParamChange(int(address), kHost, -1);
}
float IPlugAUv3::GetParameter(uint64_t address) const { IParam* p = GetParam(int(address)); return p ? float(p->Value()) : 0.f; }
void IPlugAUv3::InformHostOfParamChange(int idx, double) { if (mHost) mHost->SetParameterTreeValue(idx, float(GetParam(idx)->Value())); }
std::recursive_mutex& PlugCreationMutex() { static std::recursive_mutex m; return m; }
}  // namespace iplug
