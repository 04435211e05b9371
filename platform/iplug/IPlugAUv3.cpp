// The AUv3 plug-in class: the parameter-tree road into the parameters, informing the host,
// and the construction lock of MakePlug.

#include "IPlugAUv3.h"

namespace iplug {

IPlugAUv3::IPlugAUv3(const InstanceInfo&, const Config& config)
    : IPlugAPIBase(config), IPlugProcessor(config) {}

IPlugAUv3::~IPlugAUv3() = default;

void IPlugAUv3::SetParameterFromValueObserver(uint64_t address, float value) {
  if (address >= uint64_t(NParams())) return;
  const int idx = int(address);
  IParam* param = GetParam(idx);
  param->Set(double(value));
  OnParamChange(idx, kHost, -1);
  SendParameterValueFromAPI(idx, param->Value(), false);
}

float IPlugAUv3::GetParameter(uint64_t address) const {
  if (address >= uint64_t(NParams())) return 0.f;
  return float(GetParam(int(address))->Value());
}

void IPlugAUv3::InformHostOfParamChange(int paramIdx, double) {
  const IParam* param = GetParam(paramIdx);
  if (mHost && param) mHost->SetParameterTreeValue(paramIdx, float(param->Value()));
}

std::recursive_mutex& PlugCreationMutex() {
  // Never destroyed: an instance may still be created while the process exits.
  static std::recursive_mutex* mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace iplug
