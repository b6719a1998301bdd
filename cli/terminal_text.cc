#include "terminal_text.h"

#include <utf8.h>

namespace lumenfold::cli {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0x0F]};
}

// The controls of the text's direction: a name holding one could show on
// the terminal as another name ("gpj.exe" read backwards), and it reorders
// the rest of the line.
bool IsBidiControl(std::uint32_t code_point) {
  return code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
         (code_point >= 0x202A && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

// A stretch that is valid UTF-8: controls escaped, backslashes doubled.
void AppendValid(std::string& out, std::string_view valid) {
  auto it = valid.begin();
  while (it != valid.end()) {
    const auto start = it;
    const std::uint32_t code_point = utf8::unchecked::next(it);
    if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0) ||
        IsBidiControl(code_point)) {
      for (auto byte = start; byte != it; ++byte) AppendEscaped(out, static_cast<unsigned char>(*byte));
    } else if (code_point == '\\') {
      out += "\\\\";
    } else {
      out.append(start, it);
    }
  }
}

}  // namespace

std::string Shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto invalid = utf8::find_invalid(text.begin(), text.end());
    const auto valid = static_cast<std::size_t>(invalid - text.begin());
    AppendValid(out, text.substr(0, valid));
    if (valid == text.size()) break;
    AppendEscaped(out, static_cast<unsigned char>(text[valid]));
    text.remove_prefix(valid + 1);
  }
  return out;
}

}  // namespace lumenfold::cli
