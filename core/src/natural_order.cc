#include "lumenfold/natural_order.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ascii_case.h"

namespace lumenfold {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares the digit runs starting at a[i] and b[j] as numbers and moves both
// indexes past their runs.
int CompareDigitRuns(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
  while (i < a.size() && a[i] == '0') ++i;
  while (j < b.size() && b[j] == '0') ++j;
  const std::size_t a_start = i;
  const std::size_t b_start = j;
  while (i < a.size() && IsDigit(a[i])) ++i;
  while (j < b.size() && IsDigit(b[j])) ++j;
  const std::size_t a_len = i - a_start;
  const std::size_t b_len = j - b_start;
  if (a_len != b_len) return a_len < b_len ? -1 : 1;
  const int digits = a.substr(a_start, a_len).compare(b.substr(b_start, b_len));
  return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
}

int CompareFoldedNatural(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      if (const int runs = CompareDigitRuns(a, i, b, j); runs != 0) return runs;
      continue;
    }
    const unsigned char x = AsciiFolded(a[i++]);
    const unsigned char y = AsciiFolded(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// A digit run's place in a key: a marker byte from the digits' own range (so
// it sorts against any other byte as a digit does), the length without
// leading zeros, then those digits. Longer numbers are bigger, and numbers of
// one length compare digit by digit.
void AppendNumber(std::string& key, std::string_view digits) {
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  const std::string_view value = digits.substr(first);
  key += '0';
  if (value.size() < 0xFF) {
    key += static_cast<char>(value.size());
  } else {
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), UINT32_MAX));
    key += static_cast<char>(0xFF);
    for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((size >> shift) & 0xFF);
  }
  key += value;
}

// Eight bytes of a key from `from` on as one number, zero-padded. Names of a
// folder tend to share a long beginning ("IMG_" and a number of as many
// digits), so the first sixteen bytes of the key decide most comparisons,
// and only names that share them walk their keys.
std::uint64_t KeyWord(std::string_view key, std::size_t from) {
  std::uint64_t word = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    word = (word << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
  }
  return word;
}

struct SortEntry {
  std::array<std::uint64_t, 2> head;  // Compared as one big number.
  std::size_t index;
};

}  // namespace

std::string NaturalSortKey(std::string_view name) {
  std::string key;
  key.reserve(name.size() + 2);
  for (std::size_t i = 0; i < name.size();) {
    if (!IsDigit(name[i])) {
      key += static_cast<char>(AsciiFolded(name[i++]));
      continue;
    }
    const std::size_t start = i;
    while (i < name.size() && IsDigit(name[i])) ++i;
    AppendNumber(key, name.substr(start, i - start));
  }
  return key;
}

void SortNaturally(std::vector<std::string>& names) {
  std::vector<std::string> keys;
  std::vector<SortEntry> order;
  keys.reserve(names.size());
  order.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    keys.push_back(NaturalSortKey(names[i]));
    order.push_back({{KeyWord(keys.back(), 0), KeyWord(keys.back(), 8)}, i});
  }
  std::sort(order.begin(), order.end(), [&](const SortEntry& a, const SortEntry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (const int by_key = keys[a.index].compare(keys[b.index]); by_key != 0) return by_key < 0;
    return names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const SortEntry& entry : order) sorted.push_back(std::move(names[entry.index]));
  names = std::move(sorted);
}

int NaturalCompare(std::string_view a, std::string_view b) {
  if (const int natural = CompareFoldedNatural(a, b); natural != 0) return natural;
  const int bytes = a.compare(b);  // char_traits<char> compares as unsigned char.
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

}  // namespace lumenfold
