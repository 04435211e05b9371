#pragma once
// Instances of the plug-in as the tests make them: an audio unit as a host creates it, or
// the bare plug-in object, and the main-queue steps a host's main thread would run.

#include <cstdint>
#include <memory>
#include <vector>

#include "ZazuzodOrived.h"
#include "platform/au/AudioUnit.h"

namespace testsupport {

// The file the plug-in's Save switch writes into the working directory.
inline constexpr const char* kDumpName = "d:\\Vexlaoutput.txt";

// A new audio unit; the tasks its creation queued (timer start, recall of preset 0) wait.
std::unique_ptr<au::AudioUnit> CreateUnit();
// A new audio unit with those tasks already run, as a host's main thread would have run them.
std::unique_ptr<au::AudioUnit> NewUnit();
// The plug-in object alone, without an audio unit around it.
std::unique_ptr<ZazuzodOrived> NewPlug();

void RunMainQueue();
ZazuzodOrived& Plug(au::AudioUnit& unit);
// The host selects preset `number` (a factory one where it exists); the main queue runs it.
void Recall(au::AudioUnit& unit, int number);

au::Parameter& Param(au::AudioUnit& unit, int address);
// The values as the plug-in holds them (double) and as the parameter tree shows them (float).
std::vector<double> PlugValues(const au::AudioUnit& unit);
std::vector<float> TreeValues(const au::AudioUnit& unit);

}  // namespace testsupport
