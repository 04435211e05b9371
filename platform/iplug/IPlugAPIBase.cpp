// PLACEHOLDER (core): minimal bodies so the tree links.
#include "IPlugAPIBase.h"
namespace iplug {
IPlugAPIBase::IPlugAPIBase(const Config& config) : IPluginBase(config) {}
IPlugAPIBase::~IPlugAPIBase() { StopTimer(); }
void IPlugAPIBase::OnTimer() { OnIdle(); }
void IPlugAPIBase::CreateTimer() { mTimer = MainQueue::Get().AddTimer(0.02, [this] { OnTimer(); }); }
void IPlugAPIBase::StopTimer() { if (mTimer) MainQueue::Get().RemoveTimer(mTimer); mTimer = 0; }
void IPlugAPIBase::SetParameterValue(int idx, double normalized) {
  IParam* p = GetParam(idx); if (!p) return;
  p->SetNormalized(normalized); InformHostOfParamChange(idx, p->GetNormalized()); OnParamChange(idx, kUI, -1);
}
void IPlugAPIBase::SendParameterValueFromUI(int idx, double normalized) { SetParameterValue(idx, normalized); OnParamChangeUI(idx, kUI); }
void IPlugAPIBase::SendParameterValueFromAPI(int, double, bool) noexcept {}
}  // namespace iplug
