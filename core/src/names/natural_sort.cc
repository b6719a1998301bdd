#include "names/natural_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "names/ascii.h"

namespace lumenfold {
namespace {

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
    if (!IsAsciiDigit(name[i])) {
      key += static_cast<char>(AsciiFolded(name[i++]));
      continue;
    }
    const std::size_t start = i;
    while (i < name.size() && IsAsciiDigit(name[i])) ++i;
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

}  // namespace lumenfold
