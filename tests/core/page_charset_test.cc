/*
 * Checks when a rendered page opens with the three-byte UTF-8 mark and what the mark changes.
 * IsUtf8 must reject overlong forms, surrogates, values above U+10FFFF, cut-short sequences and
 * stray bytes. The mark needs every typed text (title, comments, wallpaper, stamped date) to be
 * UTF-8, and at least half of the names beyond ASCII that reach the page to be UTF-8. On a marked
 * page a UTF-8 name keeps its high bytes in addresses; elsewhere they are escaped.
 * InspectPageCharset reports the first offending text in the order the page shows it.
 */
#include "lumenfold/page_charset.h"

#include <gtest/gtest.h>

#include "support/page_test_util.h"
#include "names/utf8_text.h"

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
  // Streaming the text into the failure message shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(PageCharset, TheMarkWhenTheTextsAndMostNamesBeyondAsciiAreUtf8) {
  const struct {
    const char* what;
    void (*set)(PageRequest&);
    bool mark;
    // The default applies to every case that leaves the date out, but it is only written when
    // StampDate is set.
    std::string_view date = "2026\xE5\xB9\xB4";  // Stamped when the request says so.
  } cases[] = {
      {"ASCII only", [](PageRequest&) {}, false},
      {"UTF-8 title", [](PageRequest& r) { r.Title = "\xE5\xA4\x8F"; }, true},
      {"UTF-8 name", [](PageRequest& r) { r.Names[0] = "\xE8\xA1\xA8.jpg"; }, true},
      {"UTF-8 date", [](PageRequest& r) { r.StampDate = true; }, true},
      {"a typed text not UTF-8",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.LowerComment = "\x95\x5C";
       },
       false},
      {"a wallpaper not UTF-8, every name UTF-8",
       [](PageRequest& r) {
         // A typed text that is not UTF-8 blocks the mark even when every name is UTF-8.
         r.Wallpaper = "\xC0\xAF.gif";
         r.Names = {"\xE8\xA1\xA8.jpg", "\xE8\xA1\xA8.zip"};
       },
       false},
      {"the date not UTF-8",
       [](PageRequest& r) {
         r.StampDate = true;
         r.Title = "\xE5\xA4\x8F";
       },
       false, "2026\xC7"},
      {"a stray name not UTF-8: half the names beyond ASCII are",
       [](PageRequest& r) {
         // Two names are beyond ASCII and one of them is UTF-8, which is half and enough for the
         // mark; "a.jpg" is not counted either way.
         r.Title = "\xE5\xA4\x8F";
         r.Names = {"\xE8\xA1\xA8.jpg", "a.jpg", "latin1-\xE9.jpg"};
         // Raised to 3 so that all three names reach the page.
         r.FileCount = 3;
       },
       true},
      {"most names beyond ASCII not UTF-8",
       [](PageRequest& r) {
         // Here only one of the three names beyond ASCII is UTF-8, which is fewer than half.
         r.Names = {"\xE8\xA1\xA8.jpg", "n\xFF.gif", "m\xFE.zip"};
         r.FileCount = 3;
       },
       false},
      {"a UTF-8 title does not outvote the names",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         // The only name beyond ASCII is not UTF-8 (0 of 1), so the UTF-8 title cannot bring the
         // mark.
         r.Names[0] = "n\xFF.gif";
       },
       false},
      {"a skipped name is not on the page",
       [](PageRequest& r) {
         r.Title = "\xE5\xA4\x8F";
         r.Names[0] = "n\xFF.bak";
       },
       true},
      {"nor is a name beyond the count",
       [](PageRequest& r) {
         // FileCount keeps its old value, so the pushed name lies past the count and is not
         // weighed.
         r.Title = "\xE5\xA4\x8F";
         r.Names.push_back("n\xFF.gif");
       },
       true},
  };
  for (const auto& c : cases) {
    PageRequest request = RequestWith({"a.jpg", "b.zip"});
    c.set(request);
    // Every layout is tried so that the decision cannot depend on SizeIndex.
    for (int size_index = 0; size_index < 4; ++size_index) {
      request.SizeIndex = size_index;
      const std::string page = RenderPage(request, c.date);
      const std::string_view first = c.mark ? "\xEF\xBB\xBF<HTML>\r\n" : "<HTML>\r\n";
      // rfind with position 0 tests only for a prefix; an unmarked page must start directly with
      // <HTML>.
      EXPECT_EQ(page.rfind(first, 0), 0u) << c.what;
    }
  }
}

// A raw byte from 0x80 up keeps its value only where the browser reads the
// page as UTF-8 and the name is UTF-8; everywhere else it is escaped.
TEST(PageCharset, AddressesKeepHighBytesOnlyForUtf8NamesOnAMarkedPage) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::string title;
    std::vector<std::string_view> written;
  } cases[] = {
      {"marked, with a stray name",
       {"\xE8\xA1\xA8.jpg", "latin1-\xE9.jpg"},
       "\xE5\xA4\x8F",
       {"SRC=\"\xE8\xA1\xA8.jpg\"", "SRC=\"latin1-%E9.jpg\" ALT=\"latin1-\xE9.jpg\""}},
      {"unmarked: most names not UTF-8",
       {"\xE8\xA1\xA8.jpg", "n\xFF.gif", "m\xFE.zip"},
       "",
       {"SRC=\"%E8%A1%A8.jpg\" ALT=\"\xE8\xA1\xA8.jpg\"", "SRC=\"n%FF.gif\"",
        "HREF=\"m%FE.zip\"><FONT SIZE=4>m\xFE.zip"}},
      {"unmarked: a title not UTF-8", {"\xE8\xA1\xA8.jpg"}, "caf\xE9", {"SRC=\"%E8%A1%A8.jpg\""}},
  };
  for (const auto& c : cases) {
    PageRequest request = RequestWith({});
    request.Names = c.names;
    request.FileCount = static_cast<std::int32_t>(c.names.size());
    // An empty title adds nothing beyond ASCII, so the names alone decide the mark.
    request.Title = c.title;
    request.SizeIndex = 0;
    const std::string page = RenderPage(request);
    for (const std::string_view written : c.written) {
      EXPECT_NE(page.find(written), std::string::npos) << c.what << ": " << written;
    }
  }

  // A page of ASCII is not read as UTF-8 either: a thumbnail folder named
  // after a page beyond ASCII is escaped in it.
  PageRequest request = RequestWith({"a.jpg"});
  // Layout 1 gives each entry an image address, which is replaced with a thumbnail path beyond
  // ASCII while the rest of the page stays ASCII.
  request.SizeIndex = 1;
  PageEntries entries = ListEntries(request);
  entries[0].image = "\xE8\xA1\xA8_thumbs/a.jpg.jpg";
  EXPECT_NE(RenderPage(request, entries).find("SRC=\"%E8%A1%A8_thumbs/a.jpg.jpg\""), std::string::npos);
}

// The page is rendered in ASCII, then with every "Trip" respelt in UTF-8. The two must differ only
// by the leading mark, because the UTF-8 name keeps its raw bytes in the address.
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
  // "x\xFF.bak" comes first but is skipped from the page, so it is never reported.
  PageRequest request = RequestWith({"ok.jpg", "x\xFF.bak", "n\xFF.gif", "m\xFE.zip"});
  request.Title = "\xE5\xA4\x8F";
  request.LowerComment = "\x95\x5C";
  PageCharset charset = InspectPageCharset(request, "");
  ASSERT_TRUE(charset.first_not_utf8);
  // The lower comment also fails, but it comes after the names, so the name is reported.
  EXPECT_EQ(charset.first_not_utf8->what, "name");
  EXPECT_EQ(charset.first_not_utf8->text, "n\xFF.gif");
  EXPECT_FALSE(charset.ascii_only);

  // The wallpaper is in the body tag, before any name, so it now comes first.
  request.Wallpaper = "\xC0\xAF.gif";
  charset = InspectPageCharset(request, "");
  EXPECT_EQ(charset.first_not_utf8->what, "wallpaper");

  request = RequestWith({"a.jpg"});
  // A lone high byte as the date fails on its own.
  charset = InspectPageCharset(request, "\xB4");
  EXPECT_EQ(charset.first_not_utf8->what, "date");
  charset = InspectPageCharset(request, "12/11/26");
  EXPECT_TRUE(charset.ascii_only);
  EXPECT_FALSE(charset.first_not_utf8);
}

}  // namespace
}  // namespace lumenfold
