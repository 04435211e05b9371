#pragma once
// What every sub-command shares: creating the instance as a host would, and the
// --preset / --state / --set options applied in that order.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../platform/au/AudioUnit.h"

// Bad usage: exit status 2 with the message on one line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A failed read or write: exit status 1.
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SetupOptions {
  std::string preset;     // empty: none; else a number 0-35 or an exact preset name
  std::string stateFile;  // empty: none
  std::vector<std::pair<std::string, std::string>> sets;  // (parameter, value text)
};

// Consumes argv[i] (and its value) when it is --preset, --state or --set; true if it was one.
// Throws UsageError for a missing value.
bool ParseSetupOption(int argc, char** argv, int& i, SetupOptions& options);

// Creates the audio unit and runs the main-queue tasks its creation queued (the timer start
// and the recall of preset 0), on the virtual clock.
std::unique_ptr<au::AudioUnit> CreateInstance();

// Applies the options in order: preset recall through the current-preset property, state
// restore, parameter sets through the parameter tree. Throws UsageError / IoError.
void ApplySetupOptions(au::AudioUnit& unit, const SetupOptions& options);

// A parameter index 0-50 or an exact parameter name; throws UsageError otherwise.
int ResolveParameter(const au::AudioUnit& unit, const std::string& text);
// A real value; throws UsageError when the text is not a number.
double ParseValue(const std::string& text);

// Full-state files: the dictionary as an XML property list.
au::StateDictionary ReadStateFile(const std::string& path);                    // throws UsageError
void WriteStateFile(const std::string& path, const au::StateDictionary& state);  // throws IoError

// Files that must never be left half written: write everything to PartialPath(path), then
// CommitPartial renames it over the target (on failure it removes it and throws IoError).
std::string PartialPath(const std::string& path);
void CommitPartial(const std::string& partial, const std::string& path);
