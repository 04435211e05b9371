// A host process running with a comma-decimal locale (de_DE.UTF-8) gets the same value
// texts, the same dump file and the same `zazuzod info` output as with the C locale.
// CI installs and generates the locale; elsewhere the case is skipped without it.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

#include "Host.h"
#include "engine/Parameters.h"
#include "support/Bits.h"
#include "support/Command.h"
#include "support/Files.h"

namespace {

using namespace testsupport;

constexpr const char* kComma = "de_DE.UTF-8";

bool CommaLocaleAvailable() {
  if (!std::setlocale(LC_ALL, kComma)) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  std::setlocale(LC_ALL, "C");
  return std::string(text) == "0,5";
}

// The whole process in one locale: the C library's and the C++ global one.
void UseLocale(const char* name) {
  ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name;
  std::locale::global(std::locale(name));
}

#define REQUIRE_COMMA_LOCALE()                                                                 \
  do {                                                                                         \
    if (!CommaLocaleAvailable()) {                                                             \
      if (std::getenv("CI")) FAIL() << kComma << " is not installed; CI must generate it";     \
      GTEST_SKIP() << kComma << " is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)"; \
    }                                                                                          \
  } while (0)

// Each parameter's texts at points across its range, and the values of a few texts (as
// bit patterns, so this test's own printing does not depend on the locale).
std::vector<std::string> ValueTexts(au::AudioUnit& unit) {
  std::vector<std::string> all;
  for (const auto& p : unit.parameterTree().allParameters) {
    const std::string at = std::to_string(p->address) + " ";
    for (int i = 0; i <= 40; ++i) {
      float v = p->minValue + (p->maxValue - p->minValue) * float(i) / 40.f;
      all.push_back(at + p->stringFromValue(&v));
    }
    for (const char* text : {"0.25", "0.5", "1", "0,5", "on", "off", "0.123456", "0x1.8p-1", "1e999"}) {
      const float v = p->valueFromString(text);
      all.push_back(at + "'" + text + "' " + std::to_string(Bits(v)));
    }
  }
  return all;
}

class CommaLocale : public ::testing::Test {
 protected:
  void TearDown() override { UseLocale("C"); }
};

TEST_F(CommaLocale, ValueTexts) {
  REQUIRE_COMMA_LOCALE();
  auto unit = NewUnit();
  Recall(*unit, 13);
  UseLocale("C");
  std::vector<std::string> c = ValueTexts(*unit);
  UseLocale(kComma);
  std::vector<std::string> comma = ValueTexts(*unit);
  ASSERT_EQ(comma.size(), c.size());
  for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(comma[i], c[i]);
}

TEST_F(CommaLocale, DumpFile) {
  REQUIRE_COMMA_LOCALE();
  // A folder of our own: other test processes write their dumps in the shared one.
  ScratchWorkDir dir;
  {
    auto unit = NewUnit();
    Recall(*unit, 27);
    Param(*unit, kFreq).setValue(0.4f);  // fractions in the dump
    UseLocale("C");
    Param(*unit, kSave).setValue(1.f);
    std::string c = ReadFile(kDumpName);
    UseLocale(kComma);
    Param(*unit, kSave).setValue(0.f);
    std::string comma = ReadFile(kDumpName);
    EXPECT_NE(c.find("ap -> filter_amount =0.4;\n"), std::string::npos) << c;
    EXPECT_EQ(comma, c);
  }
}

// Output, errors and exit status of zazuzod run with these locale variables.
std::string RunInLocale(const CommandOptions::Env& env, const std::vector<std::string>& args) {
  CommandOptions options;
  options.env = env;
  const CommandResult r = RunZazuzod(args, options);
  return r.out + r.err + "\nexit " + std::to_string(r.status);
}

TEST_F(CommaLocale, InfoOutput) {
  REQUIRE_COMMA_LOCALE();
  const std::vector<std::string> runs[] = {{"info"},
                                           {"info", "--json"},
                                           {"info", "--json", "--preset", "4", "--set", "0=0.123456"},
                                           {"info", "--preset", "31", "--set", "Q=0.5"}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(CommandLine(args));
    std::string c = RunInLocale({{"LC_ALL", "C"}, {"LANG", "C"}}, args);
    EXPECT_NE(c.find("exit 0"), std::string::npos) << c;
    EXPECT_EQ(RunInLocale({{"LC_ALL", kComma}, {"LANG", kComma}}, args), c);
    EXPECT_EQ(RunInLocale({{"LC_ALL", ""}, {"LANG", kComma}, {"LC_NUMERIC", kComma}}, args), c);
  }
}

}  // namespace
