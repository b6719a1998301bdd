/*
 * Orders names naturally: runs of ASCII digits compare as numbers, other bytes compare with ASCII
 * letters folded, and only names tied by that walk fall back to a plain byte comparison, so two
 * different names never compare equal.
 */
#include "lumenfold/natural_order.h"

#include "names/ascii.h"

namespace lumenfold {
namespace {

// Compares the digit runs starting at a[i] and b[j] as numbers and moves both
// indexes past their runs.
int CompareDigitRuns(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
  while (i < a.size() && a[i] == '0') ++i;
  while (j < b.size() && b[j] == '0') ++j;
  const std::size_t a_start = i;
  const std::size_t b_start = j;
  while (i < a.size() && IsAsciiDigit(a[i])) ++i;
  while (j < b.size() && IsAsciiDigit(b[j])) ++j;
  const std::size_t a_len = i - a_start;
  const std::size_t b_len = j - b_start;
  // Leading zeros are already skipped, so a longer run is the bigger number: "0012" against "9"
  // compares lengths 2 and 1, and 12 comes after 9.
  if (a_len != b_len) return a_len < b_len ? -1 : 1;
  // Runs of one length compare as text, which for digits is numeric order.
  const int digits = a.substr(a_start, a_len).compare(b.substr(b_start, b_len));
  return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
}

int CompareFoldedNatural(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
      if (const int runs = CompareDigitRuns(a, i, b, j); runs != 0) return runs;
      continue;
    }
    const unsigned char x = AsciiFolded(a[i++]);
    const unsigned char y = AsciiFolded(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name is the other's beginning, the shorter comes first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
  // Names tied so far differ only in case or leading zeros, such as "a01" and "A1"; bytes then put
  // "A1" first.
  if (const int natural = CompareFoldedNatural(a, b); natural != 0) return natural;
  const int bytes = a.compare(b);  // char_traits<char> compares as unsigned char.
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

}  // namespace lumenfold
