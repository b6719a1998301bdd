/*
 * Writes a byte as '%' and two upper-case hex digits, and reads such an escape back, taking either
 * only upper-case digits or both cases.
 */
#include "names/percent_escape.h"

#include "names/ascii.h"

namespace lumenfold {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c, HexCase digits) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (digits == HexCase::kAnyCase && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::array<char, 3> PercentEscape(unsigned char byte) {
  return {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

std::optional<unsigned char> PercentEscapedByte(std::string_view text, std::size_t at,
                                                HexCase digits) {
  // All three bytes must lie inside the text: for "%2F" at 0, at + 2 is 2, below the size 3; a
  // trailing "%2" is refused.
  if (at + 2 >= text.size() || text[at] != '%') return std::nullopt;
  const int high = HexValue(text[at + 1], digits);
  const int low = HexValue(text[at + 2], digits);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

}  // namespace lumenfold
