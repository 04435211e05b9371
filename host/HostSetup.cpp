// Creating the instance as a host would, and the --preset / --state / --set options.

#include "HostSetup.h"

#include <string>

#include "../platform/iplug/MainQueue.h"
#include "Options.h"

namespace {

// A number 0 to count-1, or a name.
int Resolve(const char* kind, const std::vector<std::string>& names, const std::string& text) {
  long long n = 0;
  // A whole number is taken as an index and never tried as a name. With 36 names "35" gives 35 and
  // "36" throws, even if an entry were called "36".
  if (IsWholeNumber(text, &n)) {
    if (n < 0 || n >= (long long)names.size())
      throw UsageError(std::string(kind) + " " + text + " is outside 0 to " +
                       std::to_string(names.size() - 1));
    return int(n);
  }
  return int(MatchName(kind, names, text));
}

// The one place an instance is made.
std::unique_ptr<au::AudioUnit> NewInstance() { return au::AudioUnit::Create(iplug::MakePlug); }

// The result is the preset's own number, which ApplySetupOptions uses as a position in
// factoryPresets, so the two have to agree.
int ResolvePreset(const au::AudioUnit& unit, const std::string& text) {
  std::vector<std::string> names;
  for (const au::Preset& p : unit.factoryPresets()) names.push_back(p.name);
  return int(unit.factoryPresets()[size_t(Resolve("preset", names, text))].number);
}

}  // namespace

// The callbacks keep a reference to options, which must stay alive until the command line has been
// read.
CommandLine SetupCommandLine(const char* usage, SetupOptions& options) {
  CommandLine line{usage, {}};
  std::vector<Option>& list = line.options;
  list.push_back({"--preset", "N|NAME",
                  "recall factory preset N (0-35) or NAME, after the recall of preset 0 (none)",
                  [&options](const std::string& v) { options.preset = v; }});
  list.push_back({"--state", "FILE", "restore a saved full state, after --preset (none)",
                  [&options](const std::string& v) { options.stateFile = v; }});
  list.push_back({"--set", "P=V",
                  "set parameter P (index or name) to V, a number or one of its texts; repeatable (none)",
                  [&options](const std::string& v) {
                    // Only the first '=' splits, so a value may contain more of them: "3=a=b" sets
                    // parameter "3" to "a=b". An empty name is refused here, while an empty value
                    // goes on to ParameterValue.
                    const size_t eq = v.find('=');
                    if (eq == std::string::npos || eq == 0)
                      throw UsageError("--set wants P=V, not '" + v + "'");
                    options.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
                  }});
  return line;
}

std::unique_ptr<au::AudioUnit> CreateInstance() {
  std::unique_ptr<au::AudioUnit> unit = NewInstance();
  iplug::MainQueue::Get().RunPending();
  return unit;
}

// The instance lives only for this expression, and the main queue is not run for it.
uint32_t PluginVersion() { return NewInstance()->componentVersion(); }

void ApplySetupOptions(au::AudioUnit& unit, const SetupOptions& options) {
  // Everything is checked before anything is applied.
  int preset = -1;
  if (!options.preset.empty()) preset = ResolvePreset(unit, options.preset);
  au::StateDictionary state;
  if (!options.stateFile.empty()) state = ReadStateFile(options.stateFile);
  std::vector<std::pair<int, float>> sets;
  for (const auto& [name, value] : options.sets) {
    const int index = ResolveParameter(unit, name);
    sets.emplace_back(index, ParameterValue(unit, index, "--set " + name, value));
  }

  // Each step may overwrite the one before: the preset with its queued work first, then the state,
  // then the single values in the order given, so the last --set of a parameter wins.
  if (preset >= 0) {
    unit.setCurrentPreset(&unit.factoryPresets()[size_t(preset)]);
    iplug::MainQueue::Get().RunPending();
  }
  if (!options.stateFile.empty()) unit.setFullState(state);
  for (const auto& [idx, value] : sets)
    unit.parameterTree().parameterWithAddress(uint64_t(idx))->setValue(value);
}

// Returns the parameter's address rather than its place in the list, since the callers look it up
// with parameterWithAddress.
int ResolveParameter(const au::AudioUnit& unit, const std::string& text) {
  std::vector<std::string> names;
  for (const auto& p : unit.parameterTree().allParameters) names.push_back(p->name);
  return int(unit.parameterTree().allParameters[size_t(Resolve("parameter", names, text))]->address);
}

float ParameterValue(const au::AudioUnit& unit, int index, const std::string& option,
                     const std::string& text) {
  const au::Parameter& p = *unit.parameterTree().parameterWithAddress(uint64_t(index));
  try {
    // A number is tried first; text that is not one lands in the handler below, which looks for an
    // exact match among the parameter's texts.
    const float v = float(ReadNumber(option, text));
    // A host may send it; the parameter tree then holds the value at the nearer end.
    if (v < p.minValue || v > p.maxValue)
      Note("note: " + option + " " + text + " is outside " + NumberText(p.minValue) + " to " +
           NumberText(p.maxValue) + "; the parameter takes " +
           NumberText(v < p.minValue ? p.minValue : p.maxValue));
    // The value is returned as given, not limited: for a range of 0 to 1 the text "2" prints a
    // note naming 1 and still returns 2.
    return v;
  } catch (const UsageError&) {
    for (const std::string& s : p.valueStrings)
      if (s == text) return p.valueFromString(text);
    std::string texts;
    for (const std::string& s : p.valueStrings) texts += (texts.empty() ? "" : ", ") + s;
    throw UsageError(option + ": '" + text + "' is not a number" +
                     (texts.empty() ? "" : " nor one of " + texts));
  }
}
