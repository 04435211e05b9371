#pragma once
// The command line of every zazuzod command: one option reader, one way to read numbers and
// names, and the checked writes to standard output.

#include <functional>
#include <string>
#include <vector>

// One option. `value` names its value in the help ("BPM"); null for a switch.
struct Option {
  const char* name;   // "--tempo"
  const char* value;  // "BPM", or nullptr
  const char* help;   // meaning and default
  std::function<void(const std::string&)> take;
};

struct CommandLine {
  const char* usage;  // "zazuzod process INPUT OUTPUT [options]"
  std::vector<Option> options;
};

// Reads `--name value`, `--name=value` and switches in any order; everything else (and all
// after `--`) goes to `files`. Returns false when --help or -h was given: the help has been
// printed. Throws UsageError for an unknown option, a missing or empty value.
bool ReadCommandLine(const CommandLine& line, int argc, char** argv, std::vector<std::string>& files);

// "zazuzod process": the start of every message; set by main.
void SetCommandName(const std::string& name);
const std::string& CommandName();
// One line on stderr: "zazuzod process: TEXT", its control characters quoted.
void Note(const std::string& text);

// Numbers are read one way everywhere: the whole text, in the C locale, finite, with no
// leading blanks (a plus sign is allowed). Throws UsageError naming the option.
double ReadNumber(const std::string& option, const std::string& text);
double ReadNumber(const std::string& option, const std::string& text, double min, double max);
long long ReadWholeNumber(const std::string& option, const std::string& text, long long min, long long max);
// The shortest text that reads back to the same double (or float), in the C locale.
std::string NumberText(double v);
std::string NumberText(float v);
// A whole number in text, or false (no exception): for names that may be numbers.
bool IsWholeNumber(const std::string& text, long long* out);

// Names ignoring case: the text in lower case (ASCII), and a file name's extension after
// its last dot, in lower case ("" when it has none).
std::string Lower(std::string s);
std::string Extension(const std::string& path);

// The index of `text` in `names`: an exact match first, then a unique match ignoring case.
// An unknown or ambiguous name is a UsageError listing the nearest names. `kind` is
// "preset" or "parameter". Empty names never match.
size_t MatchName(const char* kind, const std::vector<std::string>& names, const std::string& text);

// Standard output, every write checked: a failure is an IoError naming it.
void PrintOut(const std::string& text);
void FlushOut();
// What a command says to its reader: on standard output and flushed, or on stderr when the
// command's own output (sound, picture, state) takes standard output.
void PrintForReader(const std::string& text, bool outputOnStdout);
