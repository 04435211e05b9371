// The editor's road into the parameters, host values on their way to the editor, and the
// 20 ms idle timer.

#include "IPlugAPIBase.h"

#include <bit>

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const Config& config) : IPluginBase(config) {
  const int n = NParams();
  mToUIWords = (n + kWordBits - 1) / kWordBits;
  mToUIValue = std::make_unique<std::atomic<double>[]>(size_t(n));
  mToUIPending = std::make_unique<std::atomic<uint64_t>[]>(size_t(mToUIWords));
  for (int i = 0; i < n; ++i) mToUIValue[size_t(i)].store(0.0, std::memory_order_relaxed);
  for (int w = 0; w < mToUIWords; ++w) mToUIPending[size_t(w)].store(0, std::memory_order_relaxed);
}

IPlugAPIBase::~IPlugAPIBase() { StopTimer(); }

void IPlugAPIBase::OnTimer() {
  DeliverParameterValuesToUI();
  OnIdle();
}

void IPlugAPIBase::CreateTimer() {
  if (mTimer) return;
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
  const double n = normalized ? value : param->ToNormalized(value);
  mToUIValue[size_t(paramIdx)].store(n, std::memory_order_relaxed);
  // Release: whoever sees the bit also sees the value stored before it.
  mToUIPending[size_t(paramIdx / kWordBits)].fetch_or(uint64_t(1) << (paramIdx % kWordBits), std::memory_order_release);
}

void IPlugAPIBase::DeliverParameterValuesToUI() {
  for (int w = 0; w < mToUIWords; ++w) {
    uint64_t pending = mToUIPending[size_t(w)].exchange(0, std::memory_order_acquire);
    while (pending) {
      const int bit = std::countr_zero(pending);
      pending &= pending - 1;
      const int idx = w * kWordBits + bit;
      SendParameterValueFromDelegate(idx, mToUIValue[size_t(idx)].load(std::memory_order_relaxed), true);
    }
  }
}

}  // namespace iplug
