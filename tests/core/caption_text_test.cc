#include "lumenfold/caption_text.h"

#include <gtest/gtest.h>

#include <string>

#include "names/utf8_text.h"

namespace lumenfold {
namespace {

TEST(CleanCaption, MakesOneTrimmedParagraphOfValidText) {
  const struct {
    std::string_view bytes;
    std::string_view caption;
  } cases[] = {
      {"The harbour at dawn", "The harbour at dawn"},
      {"  two   blanks\t\tand tabs  ", "two blanks and tabs"},
      {"line\r\nbreaks\n\nstay one paragraph", "line breaks stay one paragraph"},
      {std::string_view("NUL\0padding\0\0\0", 15), "NUL padding"},
      {"bell\x07zap DEL\x7Fzap", "bell zap DEL zap"},
      {"C1 \xC2\x85next line \xC2\x9Bsequence", "C1 next line sequence"},
      {"line\xE2\x80\xA8next\xE2\x80\xA9paragraph", "line next paragraph"},
      {"\xE8\x8A\xB1\xE7\x81\xAB \xE2\x80\x94 fireworks",
       "\xE8\x8A\xB1\xE7\x81\xAB \xE2\x80\x94 fireworks"},
      // Markup is text like any other: escaping it is the page's business.
      {"<script>alert(1)</script> &amp;", "<script>alert(1)</script> &amp;"},
      // Each broken sequence becomes one U+FFFD.
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF!", "overlong \xEF\xBF\xBD!"},
      {"surrogate \xED\xA0\x80!", "surrogate \xEF\xBF\xBD!"},
      // Other spaces are text the writer chose, not controls.
      {"ideographic\xE3\x80\x80space", "ideographic\xE3\x80\x80space"},
      {"", ""},
      {" \t\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanCaption(c.bytes), c.caption) << c.bytes;
}

TEST(CleanCaption, CutsALongCaptionAtACharactersBoundary) {
  // 667 three-byte characters: the 2000 bytes hold 666 of them and no part
  // of the next.
  std::string kanji;
  for (int i = 0; i < 667; ++i) kanji += "\xE5\xB1\xB1";
  EXPECT_EQ(CleanCaption(kanji), kanji.substr(0, 1998));

  // No blank is left at the end where the cut falls after one.
  const std::string words = std::string(1999, 'a') + " bc";
  EXPECT_EQ(CleanCaption(words), std::string(1999, 'a'));

  const std::string huge(1024 * 1024, '\xFF');
  const std::string cleaned = CleanCaption(huge);
  EXPECT_LE(cleaned.size(), kCaptionMaxBytes);
  EXPECT_TRUE(IsUtf8(cleaned));
  EXPECT_EQ(CleanCaption(std::string(kCaptionMaxBytes, 'x')).size(), kCaptionMaxBytes);
}

}  // namespace
}  // namespace lumenfold
