#pragma once
// Host notification, the idle timer and the editor's road into the parameters.

#include <atomic>
#include <cstdint>
#include <memory>

#include "IPluginBase.h"
#include "MainQueue.h"

namespace iplug {

class IPlugAPIBase : public IPluginBase {
 public:
  explicit IPlugAPIBase(const Config& config);
  ~IPlugAPIBase() override;

  // Called by the 20 ms timer on the main thread, with or without an editor.
  virtual void OnIdle() {}
  // One timer tick: host values queued for the editor reach its controls, then OnIdle.
  void OnTimer();
  // Starts the 20 ms timer on the main queue (main thread).
  void CreateTimer();
  void StopTimer();

  // Editor road: the control's normalised value becomes the parameter's value,
  // the host is informed and the hook runs.
  void SetParameterValue(int paramIdx, double normalizedValue);
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) {
    (void)paramIdx;
    (void)normalizedValue;
  }

  // A value set by the host (any thread, the render thread included) on its way to the
  // editor: kept without locking or allocating, delivered by the next timer tick. Only the
  // latest value of each parameter is kept, so nothing is ever dropped for want of room.
  void SendParameterValueFromAPI(int paramIdx, double value, bool normalized) noexcept;

 private:
  // Main thread: hands the values kept since the last tick to the editor.
  void DeliverParameterValuesToUI();

  static constexpr int kWordBits = 64;
  std::unique_ptr<std::atomic<double>[]> mToUIValue;     // normalised, one per parameter
  std::unique_ptr<std::atomic<uint64_t>[]> mToUIPending;  // one bit per parameter
  int mToUIWords = 0;
  MainQueue::TimerId mTimer = 0;
};

}  // namespace iplug
