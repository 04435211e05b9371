/*
 * Builds plug-in instances and reads or changes their state for the tests. Creation and preset
 * selection leave tasks on the shared main queue, so NewUnit and Recall drain it before they
 * return, while after CreateUnit the caller does so with RunMainQueue.
 */
#include "support/Instances.h"

#include <stdexcept>
#include <string>

#include "platform/iplug/MainQueue.h"

namespace testsupport {

std::unique_ptr<au::AudioUnit> CreateUnit() { return au::AudioUnit::Create(iplug::MakePlug); }

std::unique_ptr<au::AudioUnit> NewUnit() {
  auto unit = CreateUnit();
  RunMainQueue();
  return unit;
}

std::unique_ptr<ZazuzodOrived> NewPlug() {
  return std::unique_ptr<ZazuzodOrived>(static_cast<ZazuzodOrived*>(iplug::MakePlug(iplug::InstanceInfo{})));
}

void RunMainQueue() { iplug::MainQueue::Get().RunPending(); }

ZazuzodOrived& Plug(au::AudioUnit& unit) { return static_cast<ZazuzodOrived&>(unit.plug()); }

void Recall(au::AudioUnit& unit, int number) {
  // A number without a factory preset still reaches the unit, as a preset with just that number
  // set.
  au::Preset preset;
  preset.number = number;
  for (const auto& p : unit.factoryPresets())
    if (p.number == number) preset = p;
  unit.setCurrentPreset(&preset);
  RunMainQueue();
}

au::Parameter& Param(au::AudioUnit& unit, int address) {
  au::Parameter* p = unit.parameterTree().parameterWithAddress(uint64_t(address));
  // Thrown here, a wrong address ends the test with its number instead of a null dereference.
  if (!p) throw std::runtime_error("no parameter at address " + std::to_string(address));
  return *p;
}

std::vector<double> PlugValues(const au::AudioUnit& unit) {
  std::vector<double> values;
  for (int i = 0; i < unit.plug().NParams(); ++i) values.push_back(unit.plug().GetParam(i)->Value());
  return values;
}

std::vector<float> TreeValues(const au::AudioUnit& unit) {
  std::vector<float> values;
  for (const auto& p : unit.parameterTree().allParameters) values.push_back(p->value());
  return values;
}

}  // namespace testsupport
