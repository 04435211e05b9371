#include <gtest/gtest.h>

#include "platform/iplug/QuotedText.h"

namespace {

TEST(QuotedText, ControlCharactersBecomeEscapesAndTheRestStands) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain d:\\Vexlaoutput.txt", "plain d:\\Vexlaoutput.txt"},
      {"\n1", "\\n1"},
      {"a\tb\rc", "a\\tb\\rc"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1b[2Jbell\x07\x7f", "\\x1b[2Jbell\\x07\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},                                    // C1 control (CSI) in UTF-8
      {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"},  // other UTF-8 stands, no-break space too
      {"end\xc2", "end\xc2"},                            // a lone lead byte at the end is no control
  };
  for (const auto& c : cases) EXPECT_EQ(iplug::QuoteControls(c.in), c.out) << c.in;
}

}  // namespace
