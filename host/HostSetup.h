#pragma once
// What every sub-command shares: creating the instance as a host would, and the
// --preset / --state / --set options applied in that order.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../platform/au/AudioUnit.h"
#include "Options.h"

class OutputTarget;

// Bad usage: exit status 2 with the message on one line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A failed read or write: exit status 1.
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SetupOptions {
  std::string preset;                                     // empty: none; else a number 0-35 or a preset name
  std::string stateFile;                                  // empty: none
  std::vector<std::pair<std::string, std::string>> sets;  // (parameter, value text)
};

// A command line that begins with the --preset, --state and --set options, filling `options`.
CommandLine SetupCommandLine(const char* usage, SetupOptions& options);

// Creates the audio unit and runs the main-queue tasks its creation queued (the timer start
// and the recall of preset 0), on the virtual clock.
std::unique_ptr<au::AudioUnit> CreateInstance();

// The plug-in's version from its configuration record (major << 16 | minor << 8 | patch),
// read from an instance whose queued tasks never run: no preset is recalled, no dump written.
uint32_t PluginVersion();

// Applies the options in order: preset recall through the current-preset property, state
// restore, parameter sets through the parameter tree. Throws UsageError / IoError.
void ApplySetupOptions(au::AudioUnit& unit, const SetupOptions& options);

// A parameter index 0-50 or a parameter name (exact, else unique ignoring case); throws
// UsageError otherwise.
int ResolveParameter(const au::AudioUnit& unit, const std::string& text);
// The real value for a parameter: a number, or else one of the parameter's own texts ("on",
// "off") read through the parameter tree as a host reads it. Throws UsageError.
float ParameterValue(const au::AudioUnit& unit, int index, const std::string& option,
                     const std::string& text);

// Full-state files: the dictionary as an XML property list.
au::StateDictionary ReadStateFile(const std::string& path);  // throws UsageError, IoError
// What ReadStateFile does with the bytes it read: the size cap, the pre-checks, libplist and
// the walk of the root dictionary. Messages name `path`. Throws UsageError.
au::StateDictionary ParseStateFile(const std::string& path, std::string_view bytes);
void WriteStateFile(const std::string& path, const au::StateDictionary& state);  // throws IoError
// Into a target made before the work, so that a bad folder is found at once; commits it.
void WriteStateFile(OutputTarget& target, const au::StateDictionary& state);
