// The option reader, numbers and names every command shares.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "HostTestUtil.h"
#include "engine/Parameters.h"
#include "host/HostSetup.h"
#include "host/Options.h"

using testsupport::UsageMessage;

namespace {

TEST(Options, NumbersAreTheWholeTextFiniteInTheCLocale) {
  EXPECT_EQ(ReadNumber("--tempo", "97.5"), 97.5);
  EXPECT_EQ(ReadNumber("--tempo", "+1e-3"), 0.001);
  EXPECT_EQ(ReadNumber("--tempo", "-0.25"), -0.25);
  // A single leading plus passes above, but a second sign does not. "1e999" is well formed yet too
  // large for a double, and it gets the same message as plain junk.
  for (const char* bad :
       {"", "x", "0,5", "0.5 ", " 0.5", "nan", "inf", "-inf", "1e999", "+-1", "++1", "0x10", "1..2"})
    EXPECT_EQ(UsageMessage([&] { ReadNumber("--tempo", bad); }),
              std::string("--tempo: '") + bad + "' is not a number");
  // A comma-decimal locale changes nothing.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale returns null where this locale is not installed, and the checks are then skipped.
  // The old name was copied into a string because a later setlocale call may overwrite the text it
  // returned.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(ReadNumber("--tempo", "0.5"), 0.5);
    EXPECT_THROW(ReadNumber("--tempo", "0,5"), UsageError);
    std::setlocale(LC_NUMERIC, old.c_str());
  }
}

TEST(Options, OutOfRangeNamesTheOptionAndTheRange) {
  // Both ends belong to the range: 1048576 passes here as the upper end and 1 below as the lower.
  EXPECT_EQ(ReadWholeNumber("--block", "1048576", 1, 1048576), 1048576);
  EXPECT_EQ(ReadWholeNumber("--block", "+1", 1, 1048576), 1);
  EXPECT_EQ(UsageMessage([] { ReadWholeNumber("--block", "0", 1, 1048576); }),
            "--block: 0 is outside 1 to 1048576");
  // Twenty digits do not fit in 64 bits, yet the refusal is about the range and repeats the number
  // as typed.
  EXPECT_EQ(UsageMessage([] { ReadWholeNumber("--block", "99999999999999999999", 1, 8); }),
            "--block: 99999999999999999999 is outside 1 to 8");
  // 1.5 lies between 1 and 8, so it is refused for its form, not its size.
  EXPECT_EQ(UsageMessage([] { ReadWholeNumber("--block", "1.5", 1, 8); }),
            "--block: '1.5' is not a whole number");
  EXPECT_EQ(UsageMessage([] { ReadNumber("--seconds", "3600.5", 0, 3600); }),
            "--seconds: 3600.5 is outside 0 to 3600");
  EXPECT_EQ(ReadNumber("--seconds", "3600", 0, 3600), 3600.0);
}

struct Parsed {
  bool help = false;
  std::string tempo;
  bool quiet = false;
  std::vector<std::string> files;
};

// Takes the arguments by value because argv points into these strings, which must stay alive and
// writable during the call. The list holds no program name, so args[0] is already a real argument.
// A UsageError passes through to the caller.
Parsed Parse(std::vector<std::string> args) {
  Parsed p;
  // The handlers write into p by reference, so p is declared before the line that holds them.
  CommandLine line{"test [options]",
                   {{"--tempo", "BPM", "tempo (120)", [&p](const std::string& v) { p.tempo = v; }},
                    {"--quiet", nullptr, "quiet (no)", [&p](const std::string&) { p.quiet = true; }}}};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  p.help = !ReadCommandLine(line, int(argv.size()), argv.data(), p.files);
  return p;
}

TEST(Options, BothSpellingsSwitchesFilesAndRefusals) {
  // Files may stand between options and keep their order; a lone "-" counts as a file.
  const Parsed a = Parse({"in.wav", "--tempo", "90", "-", "--quiet"});
  EXPECT_EQ(a.tempo, "90");
  EXPECT_TRUE(a.quiet);
  EXPECT_EQ(a.files, (std::vector<std::string>{"in.wav", "-"}));
  // The value after "=" may itself begin with a dash.
  EXPECT_EQ(Parse({"--tempo=-3"}).tempo, "-3");
  // After "--" even the text of a known option is a file.
  EXPECT_EQ(Parse({"--", "--tempo"}).files, std::vector<std::string>{"--tempo"});
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refusals[] = {
      {{"--tempo"}, "--tempo needs a value (BPM)"},
      {{"--tempo="}, "--tempo needs a value (BPM), not an empty text"},
      {{"--tempo", ""}, "--tempo needs a value (BPM), not an empty text"},
      {{"--quiet=1"}, "--quiet takes no value"},
      {{"--tempi", "3"}, "unknown option --tempi (see --help)"},
  };
  for (const auto& r : refusals) EXPECT_EQ(UsageMessage([&] { Parse(r.args); }), r.message) << r.args[0];
}

TEST(Options, NamesExactFirstThenIgnoringCaseThenTheNearest) {
  const std::vector<std::string> names = {"Freq", "FREQ", "Glitch Rerverse", "VOLUME", "", "Glitch Wet"};
  // "FREQ" also matches index 0 when case is ignored; the exact match at index 1 wins.
  EXPECT_EQ(MatchName("parameter", names, "FREQ"), 1u);
  EXPECT_EQ(MatchName("parameter", names, "volume"), 3u);
  // No exact match and two that ignore case: the name is refused instead of taking the first.
  EXPECT_EQ(UsageMessage([&] { MatchName("parameter", names, "freq"); }),
            "parameter 'freq' could be any of 'Freq', 'FREQ'");
  EXPECT_EQ(UsageMessage([&] { MatchName("parameter", names, "Glitch Reverse"); }),
            "unknown parameter 'Glitch Reverse'; the nearest are 'Glitch Rerverse', 'Glitch Wet', 'Freq'");
  // The list has an empty name at index 4, but an empty request still does not select it.
  EXPECT_THROW(MatchName("parameter", names, ""), UsageError);
}

// A value is a number, or one of the parameter's own texts read as a host reads it.
TEST(Options, SetValuesAreNumbersOrTheParametersOwnTexts) {
  auto unit = CreateInstance();
  EXPECT_EQ(ParameterValue(*unit, kGlitchWet, "--set", "on"), 1.f);
  EXPECT_EQ(ParameterValue(*unit, kGlitchWet, "--set", "off"), 0.f);
  EXPECT_EQ(ParameterValue(*unit, kVolume, "--set", "0.25"), 0.25f);
  // The refusal lists the parameter's own texts; kVolume below has none to offer, so its message
  // ends after "number".
  EXPECT_EQ(UsageMessage([&] { ParameterValue(*unit, kGlitchWet, "--set Glitch Wet", "maybe"); }),
            "--set Glitch Wet: 'maybe' is not a number nor one of off, on");
  EXPECT_EQ(UsageMessage([&] { ParameterValue(*unit, kVolume, "--set VOLUME", "loud"); }),
            "--set VOLUME: 'loud' is not a number");
}

}  // namespace
