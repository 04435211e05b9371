#pragma once
// Host notification, the idle timer and the editor's road into the parameters.

#include <atomic>
#include <cstdint>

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
  void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) {
    (void)paramIdx;
    (void)normalizedValue;
  }

  // A value set by the host (any thread, the render thread included) on its way to the
  // editor: queued without locking or allocating, delivered by the next timer tick.
  void SendParameterValueFromAPI(int paramIdx, double value, bool normalized) noexcept;

 private:
  struct ParamToUI {
    int idx;
    double normalized;
  };
  static constexpr uint32_t kQueueSize = 4096;
  ParamToUI mToUI[kQueueSize];
  std::atomic<uint32_t> mToUIWrite{0};
  std::atomic<uint32_t> mToUIRead{0};
  MainQueue::TimerId mTimer = 0;
};

}  // namespace iplug
