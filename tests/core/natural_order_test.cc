#include "lumenfold/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "names/natural_sort.h"

namespace lumenfold {
namespace {

TEST(NaturalCompare, PairsInOrder) {
  // Each pair: the first sorts strictly before the second.
  const std::pair<const char*, const char*> pairs[] = {
      {"IMG_2.jpg", "IMG_10.jpg"},
      {"a.JPG", "b.jpg"},
      {"A.jpg", "a.jpg"},
      {"a", "a.jpg"},
      {"", "a"},
      {"x9", "x10"},
      {"x010", "x11"},
      {"x01", "x1"},
      {"x001", "x01"},
      {"9a", "10"},
      {"a1b2", "a1b10"},
      {"a_", "aa"},
      {"a_", "Z"},
      {"pic 1", "pic1"},
      {"1.jpg", "a.jpg"},
      {"a99999999999999999999", "a100000000000000000000"},
      {"\x7F", "\x80"},
      {"\xE8\xA1\xA8", "\xFF"},
      {"file2b", "file10a"},
      {"abc", "ABD"},
  };
  for (const auto& [a, b] : pairs) {
    EXPECT_LT(NaturalCompare(a, b), 0) << a << " < " << b;
    EXPECT_GT(NaturalCompare(b, a), 0) << b << " > " << a;
    EXPECT_EQ(NaturalCompare(a, a), 0) << a;
  }
}

TEST(NaturalCompare, SortsAFolderAsAPersonWould) {
  std::vector<std::string> names = {"IMG_10.jpg", "img_9.JPG", "IMG_1.jpg", "IMG_01.jpg",
                                    "b.gif",      "A.gif",     "a.gif",     "IMG_100.jpg"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"A.gif", "a.gif", "b.gif", "IMG_01.jpg", "IMG_1.jpg",
                                             "img_9.JPG", "IMG_10.jpg", "IMG_100.jpg"}));
}

int Sign(int value) { return (value > 0) - (value < 0); }

// The order the keys give, with the same bytewise tie-break.
int KeyCompare(const std::string& a, const std::string& b) {
  if (const int by_key = NaturalSortKey(a).compare(NaturalSortKey(b)); by_key != 0) {
    return Sign(by_key);
  }
  return Sign(a.compare(b));
}

// Names drawn from a few bytes that meet where the order is subtle: digits
// with leading zeros, both cases, bytes just below and above the digits,
// NUL and high bytes; now and then a digit run long enough to need the
// long length form of a key.
std::vector<std::string> RandomNames(std::mt19937& random, int count) {
  static constexpr std::string_view kBytes("0019aAzZ_./:\x00\x7F\xE8\xFF", 16);
  std::uniform_int_distribution<int> length(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, kBytes.size() - 1);
  std::vector<std::string> names;
  for (int n = 0; n < count; ++n) {
    std::string name;
    for (int i = length(random); i > 0; --i) name += kBytes[pick(random)];
    if (n % 50 == 0) name.insert(name.size() / 2, std::string(300 + n % 7, '7'));
    names.push_back(name);
  }
  return names;
}

TEST(NaturalSortKey, AgreesWithTheComparisonOnRandomNames) {
  std::mt19937 random(20261212);
  const std::vector<std::string> names = RandomNames(random, 2000);
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    for (std::size_t j : {i + 1, (i * 7919) % names.size()}) {
      ASSERT_EQ(KeyCompare(names[i], names[j]), Sign(NaturalCompare(names[i], names[j])))
          << testing::PrintToString(names[i]) << " vs " << testing::PrintToString(names[j]);
    }
  }
}

TEST(SortNaturally, GivesTheOrderOfNaturalLess) {
  std::mt19937 random(7);
  std::vector<std::string> fast = RandomNames(random, 5000);
  fast.insert(fast.end(), {"IMG_10.jpg", "img_9.JPG", "IMG_1.jpg", "IMG_01.jpg", "A.gif", "a.gif"});
  std::vector<std::string> reference = fast;
  std::sort(reference.begin(), reference.end(), NaturalLess);
  SortNaturally(fast);
  EXPECT_EQ(fast, reference);
}

}  // namespace
}  // namespace lumenfold
