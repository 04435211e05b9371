// The option reader, numbers, names and standard output of every command.
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../platform/iplug/QuotedText.h"
#include "HostSetup.h"

namespace {

// Built on first use, so a message sent before SetCommandName still has a name to begin with.
std::string& Name() {
  static std::string name = "zazuzod";
  return name;
}

// Edits between two names, ignoring case: how near an unknown name is to a known one.
size_t Distance(const std::string& a, const std::string& b) {
  // A single row stands in for the whole edit-distance table. When pass i starts, row[j] holds the
  // distance from the first i - 1 characters of `a` to the first j of `b`; the initial row is the
  // cost of inserting j characters.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The value from the previous pass must be saved before row[j] is overwritten, because it is
      // the diagonal of the next column.
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a character of `a`, inserting one of `b`, or pairing the two,
      // which is free when they match. "gain" to "Pan" costs 2: one replacement and one removal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::string Quoted(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
  return out;
}

void PrintHelp(const CommandLine& line) {
  std::string text = std::string("usage: ") + line.usage + "\n";
  if (!line.options.empty()) text += "options:\n";
  for (const Option& o : line.options) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // The help text starts at column 26. An option of 25 characters still gets one space after it;
    // from 26 on, the help moves to a line of its own.
    if (left.size() < 26)
      left.resize(26, ' ');
    else
      left += "\n" + std::string(26, ' ');
    text += left + o.help + "\n";
  }
  text += "  -h, --help              show this help\n";
  PrintOut(text);
  FlushOut();
}

}  // namespace

// Works in two passes: the loop only collects, and the `take` callbacks run at the end, in
// command-line order. A bad option therefore throws before any callback has changed anything, even
// when --help is also given.
bool ReadCommandLine(const CommandLine& line, int argc, char** argv, std::vector<std::string>& files) {
  struct Taken {
    const Option* option;
    std::string value;
  };
  std::vector<Taken> taken;
  bool help = false;
  bool onlyFiles = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is too short to be an option and counts as a file name, as does an empty
    // argument.
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    // Only the first equals sign splits, so "--set=Gain=0.5" is the option --set with the value
    // "Gain=0.5". Without one, substr takes the whole argument as the name.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const auto o = std::find_if(line.options.begin(), line.options.end(),
                                [&](const Option& x) { return name == x.name; });
    if (o == line.options.end()) throw UsageError("unknown option " + name + " (see --help)");
    if (!o->value) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      // Points into line.options, which is const here and so cannot move its elements before the
      // callbacks run.
      taken.push_back({&*o, ""});
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else {
      if (i + 1 >= argc) throw UsageError(name + " needs a value (" + o->value + ")");
      // The next argument is taken whatever it looks like. That lets "--start -5" pass a negative
      // number, but it also means an option name placed here becomes the value.
      value = argv[++i];
    }
    if (value.empty()) throw UsageError(name + " needs a value (" + o->value + "), not an empty text");
    taken.push_back({&*o, value});
  }
  if (help) {
    PrintHelp(line);
    return false;
  }
  for (const Taken& t : taken) t.option->take(t.value);
  return true;
}

namespace {
// Without a precision, to_chars gives the shortest text that reads back to the same T. The type
// matters: 0.1f prints as "0.1", but widened to double first it would print as
// "0.10000000149011612".
template <class T>
std::string ShortestText(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
}  // namespace

std::string NumberText(double v) { return ShortestText(v); }
std::string NumberText(float v) { return ShortestText(v); }

std::string Lower(std::string s) {
  // The cast is required: tolower is undefined for negative values other than EOF, which bytes
  // above 127 would be where char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "a.b/take" has no extension, while
  // "a.b/take.WAV" gives "wav".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(path.substr(dot + 1));
}

void SetCommandName(const std::string& name) { Name() = name; }
const std::string& CommandName() { return Name(); }
// A message is one line with no control character of its own: any in it came with a user's
// text (a name, a value), and is quoted so that it can neither break the line nor drive the
// terminal.
void Note(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Name().c_str(), iplug::QuoteControls(text).c_str());
}

namespace {
// The text after one optional plus sign, or null when a second sign follows it.
const char* NumberStart(const std::string& text) {
  // from_chars accepts a minus sign but no plus, so one plus is skipped here. "+5" reads as 5 and
  // "+-5" is refused; a lone "+" leaves nothing to read, which the callers reject.
  const char* begin = text.data();
  if (!text.empty() && *begin == '+') {
    ++begin;
    if (begin != text.data() + text.size() && (*begin == '-' || *begin == '+')) return nullptr;
  }
  return begin;
}
}  // namespace

double ReadNumber(const std::string& option, const std::string& text) {
  const char* begin = NumberStart(text);
  const char* end = text.data() + text.size();
  double v = 0.0;
  const auto r = begin && begin != end ? std::from_chars(begin, end, v)
                                       : std::from_chars_result{begin, std::errc::invalid_argument};
  // The pointer test refuses trailing text such as "12abc", and isfinite refuses "inf" and "nan",
  // which from_chars accepts. A number too large for a double, such as "1e999", ends here as well.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    throw UsageError(option + ": '" + text + "' is not a number");
  return v;
}

double ReadNumber(const std::string& option, const std::string& text, double min, double max) {
  const double v = ReadNumber(option, text);
  // Both bounds are allowed. NaN would pass this comparison, but the reader above has already
  // refused it.
  if (v < min || v > max)
    throw UsageError(option + ": " + text + " is outside " + NumberText(min) + " to " + NumberText(max));
  return v;
}

// Use `*out` only when this returns true: for "12abc" it has already been set to 12 although the
// result is false.
bool IsWholeNumber(const std::string& text, long long* out) {
  const char* begin = NumberStart(text);
  const char* end = text.data() + text.size();
  if (!begin || begin == end) return false;
  const auto r = std::from_chars(begin, end, *out);
  return r.ec == std::errc() && r.ptr == end;
}

long long ReadWholeNumber(const std::string& option, const std::string& text, long long min, long long max) {
  const char* begin = NumberStart(text);
  const char* end = text.data() + text.size();
  long long v = 0;
  const auto r = begin && begin != end ? std::from_chars(begin, end, v)
                                       : std::from_chars_result{begin, std::errc::invalid_argument};
  // Overflow is let through here because from_chars still consumes all the digits. A value of
  // twenty nines is then reported below as outside the range, not as something other than a whole
  // number.
  if (r.ptr != end || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
    throw UsageError(option + ": '" + text + "' is not a whole number");
  // The overflow test is needed beside the range test: from_chars leaves v at 0 on overflow, and 0
  // may well lie inside the range.
  if (r.ec == std::errc::result_out_of_range || v < min || v > max)
    throw UsageError(option + ": " + text + " is outside " + std::to_string(min) + " to " +
                     std::to_string(max));
  return v;
}

// Trying the exact match first keeps two names that differ only in case reachable, each by its own
// spelling. Returns only on success; every other outcome throws.
size_t MatchName(const char* kind, const std::vector<std::string>& names, const std::string& text) {
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == text) return i;
  const std::string lower = Lower(text);
  std::vector<size_t> folded;
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && Lower(names[i]) == lower) folded.push_back(i);
  if (folded.size() == 1) return folded[0];
  std::vector<std::string> nearest;
  if (folded.size() > 1) {
    for (size_t i : folded) nearest.push_back(names[i]);
    throw UsageError(std::string(kind) + " '" + text + "' could be any of " + Quoted(nearest));
  }
  std::vector<std::pair<size_t, size_t>> ranked;  // (distance, index)
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) ranked.emplace_back(Distance(text, names[i]), i);
  // Names at the same distance stay in list order, so the three suggestions are the same on every
  // run.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < ranked.size() && i < 3; ++i) nearest.push_back(names[ranked[i].second]);
  throw UsageError("unknown " + std::string(kind) + " '" + text + "'; the nearest are " + Quoted(nearest));
}

// A success here may only mean that the text reached the stdio buffer. Call FlushOut after the
// last write, or a full disk can go unnoticed.
void PrintOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    // Saved at once, since building the message may allocate and change errno.
    const int e = errno;
    throw IoError(std::string("cannot write to standard output: ") + std::strerror(e));
  }
}

void PrintForReader(const std::string& text, bool outputOnStdout) {
  if (outputOnStdout) {
    std::fputs(text.c_str(), stderr);
    return;
  }
  PrintOut(text);
  FlushOut();
}

void FlushOut() {
  // ferror also catches a write that failed earlier, when the flush itself has nothing left to
  // write and succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int e = errno;
    throw IoError(std::string("cannot write to standard output: ") + std::strerror(e));
  }
}
