// The editor's road into the parameters, host values on their way to the editor, and the
// 20 ms idle timer.

#include "IPlugAPIBase.h"

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const Config& config) : IPluginBase(config) {}

// The timer's task captures this, so it must be removed before the object is gone.
IPlugAPIBase::~IPlugAPIBase() { StopTimer(); }

void IPlugAPIBase::OnTimer() {
  DeliverParameterValuesToUI();
  OnIdle();
}

void IPlugAPIBase::CreateTimer() {
  if (mTimer) return;
  // Timer ids start at 1, which lets 0 in mTimer mean that no timer runs.
  mTimer = MainQueue::Get().AddTimer(0.02, [this] { OnTimer(); });
}

void IPlugAPIBase::StopTimer() {
  if (!mTimer) return;
  MainQueue::Get().RemoveTimer(mTimer);
  mTimer = 0;
}

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue) {
  IParam* param = GetParam(paramIdx);
  if (!param) return;
  // Stored before the host is informed, because IPlugAUv3's InformHostOfParamChange ignores its
  // value argument and reads the parameter. The value passed on is read back after stepping and
  // clamping: 0.7 on an on/off parameter goes out as 1.
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, param->GetNormalized());
  OnParamChange(paramIdx, kUI, -1);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  SetParameterValue(paramIdx, normalizedValue);
  OnParamChangeUI(paramIdx, kUI);
}

void IPlugAPIBase::SendParameterValueFromAPI(int paramIdx, double value, bool normalized) noexcept {
  const IParam* param = GetParam(paramIdx);
  if (!param) return;
  mToUI.Push({paramIdx, normalized ? value : param->ToNormalized(value)});
}

void IPlugAPIBase::DeliverParameterValuesToUI() {
  const bool dropped = mToUI.Drain(
      [this](const ValueToUI& v) { SendParameterValueFromDelegate(v.paramIdx, v.normalized, true); });
  // A full resend reads the parameters themselves, so it makes up for queued values that were
  // lost.
  if (dropped)
    for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

}  // namespace iplug
