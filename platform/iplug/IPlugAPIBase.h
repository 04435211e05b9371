#pragma once
// Host notification, the idle timer and the editor's road into the parameters.

#include <cstdint>

#include "HandOverQueue.h"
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
  // editor: handed over without locking or allocating, delivered in order by the next timer
  // tick. Should more arrive between two ticks than the queue holds, that tick instead
  // delivers every parameter's current value, so the controls still end where the host left
  // the parameters.
  void SendParameterValueFromAPI(int paramIdx, double value, bool normalized) noexcept;

 private:
  // Main thread: hands the values kept since the last tick to the editor.
  void DeliverParameterValuesToUI();

  struct ValueToUI {
    int paramIdx;
    double normalized;
  };
  HandOverQueue<ValueToUI, 1024> mToUI;
  MainQueue::TimerId mTimer = 0;
};

}  // namespace iplug
