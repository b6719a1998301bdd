#include "lumenfold/page_charset.h"

#include <gtest/gtest.h>

#include "page_test_util.h"
#include "utf8_text.h"

namespace lumenfold {
namespace {

using test::RenderPage;
using test::RequestWith;

TEST(IsUtf8, StrictUtf8Only) {
  const struct {
    std::string_view text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"caf\xC3\xA9 \xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF", true},
      {"\xEF\xBF\xBF \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},  // U+FFFF, an emoji, U+10FFFF
      {"\xC0\xAF", false},                                       // overlong '/'
      {"\xE0\x80\xAF", false},                                   // overlong, three bytes
      {"\xF0\x80\x80\xAF", false},                               // overlong, four bytes
      {"\xED\xA0\x80", false},                                   // high surrogate
      {"\xED\xBF\xBF", false},                                   // low surrogate
      {"\xF4\x90\x80\x80", false},                               // U+110000
      {"\xF5\x80\x80\x80", false},
      {"\xE5\xA4", false},  // cut short
      {"\x80", false},      // a lone continuation byte
      {"\xFF\xFE", false},
      {"\x95\x5C", false},  // code page 932
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(PageCharset, TheMarkOnlyOnAPageOfUtf8ThatIsNotAllAscii) {
  const struct {
    const char* what;
    void (*set)(PageRequest&);
    bool mark;
  } cases[] = {
      {"ASCII only", [](PageRequest&) {}, false},
      {"UTF-8 title", [](PageRequest& r) { r.Title = "\xE5\xA4\x8F"; }, true},
      {"UTF-8 name", [](PageRequest& r) { r.Names[0] = "\xE8\xA1\xA8.jpg"; }, true},
      {"UTF-8 date", [](PageRequest& r) { r.StampDate = true; }, true},
      {"typed text not UTF-8",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.LowerComment = "\x95\x5C";
       },
       false},
      {"a name not UTF-8",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.Names[0] = "n\xFF.gif";
       },
       false},
      {"a skipped name not UTF-8 is not on the page",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.Names[0] = "n\xFF.bak";
       },
       true},
      {"nor is a name beyond the count",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.Names.push_back("n\xFF.gif");
       },
       true},
  };
  for (const auto& c : cases) {
    PageRequest request = RequestWith({"a.jpg", "b.zip"});
    c.set(request);
    for (int size_index = 0; size_index < 4; ++size_index) {
      request.SizeIndex = size_index;
      const std::string page = RenderPage(request, "2026\xE5\xB9\xB4");
      const std::string_view first = c.mark ? "\xEF\xBB\xBF<HTML>\r\n" : "<HTML>\r\n";
      EXPECT_EQ(page.rfind(first, 0), 0u) << c.what;
    }
  }
}

TEST(PageCharset, TheMarkIsTheOnlyByteAdded) {
  PageRequest request = RequestWith({"a.jpg", "Trip.htm"});
  request.Title = "Trip";
  std::string expected = RenderPage(request);
  for (std::size_t at = expected.find("Trip"); at != std::string::npos;
       at = expected.find("Trip", at)) {
    expected.replace(at, 4, "Tr\xC3\xAFp");
  }
  request.Title = "Tr\xC3\xAFp";
  request.Names[1] = "Tr\xC3\xAFp.htm";
  EXPECT_EQ(RenderPage(request), "\xEF\xBB\xBF" + expected);
}

TEST(PageCharset, NamesTheFirstTextThatIsNotUtf8InPageOrder) {
  PageRequest request = RequestWith({"ok.jpg", "x\xFF.bak", "n\xFF.gif", "m\xFE.zip"});
  request.Title = "\xE5\xA4\x8F";
  request.LowerComment = "\x95\x5C";
  PageCharset charset = InspectPageCharset(request, "");
  ASSERT_TRUE(charset.first_not_utf8);
  EXPECT_EQ(charset.first_not_utf8->what, "name");
  EXPECT_EQ(charset.first_not_utf8->text, "n\xFF.gif");
  EXPECT_FALSE(charset.ascii_only);

  // On that page, no address keeps a raw high byte: the browser's guess
  // would change it.
  const std::string page = RenderPage(request);
  EXPECT_NE(page.find("SRC=\"n%FF.gif\""), std::string::npos);
  EXPECT_NE(page.find("HREF=\"m%FE.zip\""), std::string::npos);

  request.Wallpaper = "\xC0\xAF.gif";
  charset = InspectPageCharset(request, "");
  EXPECT_EQ(charset.first_not_utf8->what, "wallpaper");

  request = RequestWith({"a.jpg"});
  charset = InspectPageCharset(request, "\xB4");
  EXPECT_EQ(charset.first_not_utf8->what, "date");
  charset = InspectPageCharset(request, "12/11/26");
  EXPECT_TRUE(charset.ascii_only);
  EXPECT_FALSE(charset.first_not_utf8);
}

}  // namespace
}  // namespace lumenfold
