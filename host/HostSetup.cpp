// Creating the instance as a host would, and the --preset / --state / --set options.

#include "HostSetup.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "../platform/iplug/MainQueue.h"

namespace {

// A whole decimal number, nothing else; false otherwise.
bool ParseIndex(const std::string& text, long long* out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *out);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

int ResolvePreset(const au::AudioUnit& unit, const std::string& text) {
  const auto& presets = unit.factoryPresets();
  long long n = 0;
  if (ParseIndex(text, &n)) {
    if (n < 0 || n >= (long long)presets.size())
      throw UsageError("preset " + text + " is outside 0-" + std::to_string(presets.size() - 1));
    return int(n);
  }
  for (const au::Preset& p : presets)
    if (p.name == text) return int(p.number);
  throw UsageError("unknown preset '" + text + "'");
}

}  // namespace

bool ParseSetupOption(int argc, char** argv, int& i, SetupOptions& options) {
  const char* arg = argv[i];
  const bool isPreset = !std::strcmp(arg, "--preset");
  const bool isState = !std::strcmp(arg, "--state");
  const bool isSet = !std::strcmp(arg, "--set");
  if (!isPreset && !isState && !isSet) return false;
  if (i + 1 >= argc) throw UsageError(std::string(arg) + " needs a value");
  const std::string value = argv[++i];
  if (isPreset) {
    options.preset = value;
  } else if (isState) {
    options.stateFile = value;
  } else {
    const size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("--set wants P=V, not '" + value + "'");
    options.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
  }
  return true;
}

std::unique_ptr<au::AudioUnit> CreateInstance() {
  std::unique_ptr<au::AudioUnit> unit = au::AudioUnit::Create(iplug::MakePlug);
  iplug::MainQueue::Get().RunPending();
  return unit;
}

void ApplySetupOptions(au::AudioUnit& unit, const SetupOptions& options) {
  // Everything is checked before anything is applied.
  int preset = -1;
  if (!options.preset.empty()) preset = ResolvePreset(unit, options.preset);
  au::StateDictionary state;
  if (!options.stateFile.empty()) state = ReadStateFile(options.stateFile);
  std::vector<std::pair<int, double>> sets;
  for (const auto& [name, value] : options.sets) sets.emplace_back(ResolveParameter(unit, name), ParseValue(value));

  if (preset >= 0) {
    unit.setCurrentPreset(&unit.factoryPresets()[size_t(preset)]);
    iplug::MainQueue::Get().RunPending();
  }
  if (!options.stateFile.empty()) unit.setFullState(state);
  for (const auto& [idx, value] : sets)
    unit.parameterTree().parameterWithAddress(uint64_t(idx))->setValue(float(value));
}

int ResolveParameter(const au::AudioUnit& unit, const std::string& text) {
  const auto& params = unit.parameterTree().allParameters;
  long long n = 0;
  if (ParseIndex(text, &n)) {
    if (n < 0 || n >= (long long)params.size())
      throw UsageError("parameter " + text + " is outside 0-" + std::to_string(params.size() - 1));
    return int(n);
  }
  for (const auto& p : params)
    if (!p->name.empty() && p->name == text) return int(p->address);
  throw UsageError("unknown parameter '" + text + "'");
}

double ParseValue(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double v = 0.0;
  const auto r = std::from_chars(begin, end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end || std::isnan(v))
    throw UsageError("'" + text + "' is not a number");
  return v;
}
