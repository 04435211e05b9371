#pragma once
// Text from a user (a file name, an option's value) as it may stand inside a one-line
// message: control characters are written as C escapes, so that a name holding a line feed
// or a terminal's escape sequence can neither break the line nor drive the terminal.

#include <string>
#include <string_view>

namespace iplug {

inline std::string QuoteControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls (U+0080 to U+009F) as UTF-8: 0xC2 then 0x80 to 0x9F.
    const bool c1 =
        c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += char(c);
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      const unsigned v = c1 ? static_cast<unsigned char>(text[++i]) : c;
      if (c1)
        out += "\\u00";
      else
        out += "\\x";
      out += kHex[v >> 4];
      out += kHex[v & 0xF];
    }
  }
  return out;
}

}  // namespace iplug
