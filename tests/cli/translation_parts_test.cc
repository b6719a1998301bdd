// The helpers that put names and numbers into translated sentences, and
// measure them on a terminal.
#include <gtest/gtest.h>

#include "translation.h"

namespace lumenfold::cli {
namespace {

// A catalogue is data: whatever its format says, the result is text, and
// what fits no argument is left as written.
TEST(Fill, PutsTheArgumentsWhereTheFormatSays) {
  const struct {
    std::string format;
    std::vector<std::string_view> args;
    std::string filled;
  } cases[] = {
      {"wrote %s: %s", {"a.htm", "3 pictures"}, "wrote a.htm: 3 pictures"},
      {"%2$s の %1$s", {"x", "y"}, "y の x"},
      {"%1$s outside %2$s, pictures of %2$s", {"p", "f"}, "p outside f, pictures of f"},
      {"%s%%", {"50"}, "50%"},
      {"%s %s %s", {"one"}, "one %s %s"},
      {"%3$s %d %n %", {"a"}, "%3$s %d %n %"},
      {"%s", {"%s %1$s"}, "%s %1$s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fill(c.format, c.args), c.filled) << c.format;
}

TEST(Columns, WideCharactersTakeTwoAndNoneIsCut) {
  const struct {
    std::string text;
    std::size_t columns;  // The text's own.
    std::size_t fit;      // Columns to fit it in.
    std::string first;    // What fits.
  } cases[] = {
      {"thumbnails 3/10", 15, 10, "thumbnails"},
      {"サムネイル 3/10", 15, 5, "サム"},
      {"サムネイル 3/10", 15, 4, "サム"},
      {"ｻﾑﾈｲﾙ", 5, 3, "ｻﾑﾈ"},                     // Half-width kana are narrow.
      {"e\xCC\x81t\xC3\xA9", 3, 1, "e\xCC\x81"},  // A combining accent takes none.
      {"a\xFF"
       "b",
       3, 2, "a\xFF"},             // A byte that is not UTF-8 takes one.
      {"\xE3\x82", 2, 1, "\xE3"},  // Nor is a sequence cut short.
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Columns(c.text), c.columns) << c.text;
    EXPECT_EQ(FirstColumns(c.text, c.fit), c.first) << c.text;
  }
}

}  // namespace
}  // namespace lumenfold::cli
