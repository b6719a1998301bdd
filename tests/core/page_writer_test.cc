/*
 * Checks the frame WritePage puts around an empty table. Expected pages are built with "\n" line
 * ends and passed through Crlf. Each case sets one part of the request and compares the whole
 * page: the head and title, the body colour and wallpaper, the upper and lower parts with their
 * rules, the address and the date. Further tests check the table tag for each layout, that the
 * date source is asked only when the date is stamped, and that every line ends in CR LF.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::Crlf;
using test::RenderPage;
using test::RequestWith;

// This is the table that a request with no files produces.
constexpr std::string_view kEmptyTable = "<CENTER>\n<TABLE>\n</TABLE>\n</CENTER>\n";

struct FrameCase {
  const char* what;
  std::function<void(PageRequest&)> set;
  std::string expected;  // With "\n" line ends; the page has CR LF.
};

// The expected page is the top part, the empty table, the bottom part and the closing tags, in
// that order.
std::string Page(std::string_view top, std::string_view bottom) {
  return std::string("<HTML>\n") + std::string(top) + std::string(kEmptyTable) +
         std::string(bottom) + "</BODY>\n</HTML>\n";
}

TEST(WritePage, FrameParts) {
  // This is the body tag that a request gets when nothing sets its colour or wallpaper.
  const std::string body = "<BODY BGCOLOR=\"#FFFFD0\">\n";
  const FrameCase cases[] = {
      {"nothing set", [](PageRequest&) {}, Page(body, "")},
      {"title of one blank counts", [](PageRequest& r) { r.Title = " "; },
       Page("<HEAD>\n<TITLE> </TITLE>\n</HEAD>\n" + body +
                "<CENTER><FONT SIZE=6> </FONT></CENTER>\n<HR>\n",
            "")},
      {"upper comment without title", [](PageRequest& r) { r.UpperComment = "Day one"; },
       Page(body + "<BR>\n<CENTER><FONT SIZE=3>Day one</FONT></CENTER>\n<HR>\n", "")},
      {"always rule alone: both rules, no address", [](PageRequest& r) { r.AlwaysRule = true; },
       Page(body + "<HR>\n", "<HR>\n")},
      {"date without lower comment", [](PageRequest& r) { r.StampDate = true; },
       Page(body, "<HR>\n<ADDRESS><DIV ALIGN=RIGHT>1/5/27</DIV>\n</ADDRESS>\n")},
      {"lower comment without date", [](PageRequest& r) { r.LowerComment = "by me"; },
       Page(body, "<HR>\n<ADDRESS>by me</ADDRESS>\n")},
      {"markup in typed texts goes out as typed",
       [](PageRequest& r) {
         // Typed texts are not escaped, unlike names written through WriteName, so markup and
         // quotes appear as typed.
         r.Title = "A & B <I>\"x\"</I>";
         r.UpperComment = "one<BR>two";
       },
       Page("<HEAD>\n<TITLE>A & B <I>\"x\"</I></TITLE>\n</HEAD>\n" + body +
                "<CENTER><FONT SIZE=6>A & B <I>\"x\"</I></FONT></CENTER>\n<BR>\n"
                "<CENTER><FONT SIZE=3>one<BR>two</FONT></CENTER>\n<HR>\n",
            "")},
      {"wallpaper as typed", [](PageRequest& r) { r.Wallpaper = "C:\\My Pictures\\back 1.gif"; },
       Page("<BODY BGCOLOR=\"#FFFFD0\" BACKGROUND=\"C:\\My Pictures\\back 1.gif\">\n", "")},
      {"line feed inside a typed text", [](PageRequest& r) { r.LowerComment = "a\nb"; },
       Page(body, "<HR>\n<ADDRESS>a\nb</ADDRESS>\n")},
      {"percent signs are plain text", [](PageRequest& r) { r.Title = "100%s %d"; },
       Page("<HEAD>\n<TITLE>100%s %d</TITLE>\n</HEAD>\n" + body +
                "<CENTER><FONT SIZE=6>100%s %d</FONT></CENTER>\n<HR>\n",
            "")},
      {"colour outside the table is grey", [](PageRequest& r) { r.ColourIndex = -1; },
       Page("<BODY BGCOLOR=\"#D0D0D0\">\n", "")},
  };
  for (const FrameCase& c : cases) {
    PageRequest request = RequestWith({});
    // Layout 0 keeps the table tag bare, so only the frame varies between cases.
    request.SizeIndex = 0;
    c.set(request);
    // The fixed date is the one the date case expects inside its ADDRESS.
    EXPECT_EQ(RenderPage(request, "1/5/27"), Crlf(c.expected)) << c.what;
  }
}

TEST(WritePage, TableTagByLayout) {
  // -1 and 4 lie outside 0..3, yet they take the WIDTH=600 tag like 1 to 3; only 0 is bare.
  for (int size_index : {-1, 0, 1, 2, 3, 4}) {
    PageRequest request = RequestWith({});
    request.SizeIndex = size_index;
    const std::string page = RenderPage(request);
    const char* tag = size_index == 0 ? "<TABLE>\r\n" : "<TABLE WIDTH=600>\r\n";
    EXPECT_NE(page.find(std::string("<CENTER>\r\n") + tag + "</TABLE>\r\n"), std::string::npos)
        << size_index;
  }
}

// Asks for the date only when it is stamped.
class CountingDate final : public DateSource {
 public:
  std::string ShortDate() const override {
    ++calls;
    return "d";
  }
  // This is mutable because ShortDate is const.
  mutable int calls = 0;
};

TEST(WritePage, DateIsTakenOnlyWhenStamped) {
  PageRequest request = RequestWith({});
  CountingDate date;
  std::string page;
  StringSink sink(&page);
  PageStream out(sink);
  // The same stream takes both pages; only the count of date calls is checked.
  WritePage(out, request, date);
  EXPECT_EQ(date.calls, 0);
  request.StampDate = true;
  WritePage(out, request, date);
  EXPECT_EQ(date.calls, 1);
}

TEST(WritePage, EveryLineEndsInCrLf) {
  // The line feeds inside a name, the title and the lower comment must also be turned into CR LF.
  PageRequest request = RequestWith({"a.jpg", "b\nc.zip", "d.htm"});
  request.Title = "t\n";
  request.LowerComment = "x\ny";
  request.StampDate = true;
  for (int size_index = 0; size_index < 4; ++size_index) {
    request.SizeIndex = size_index;
    const std::string page = RenderPage(request);
    ASSERT_GE(page.size(), 2u);
    // The page must end with the closing tag and its CR LF.
    EXPECT_EQ(page.substr(page.size() - 9), "</HTML>\r\n");
    for (std::size_t i = 0; i < page.size(); ++i) {
      // Any '\n' not preceded by '\r' fails, with the layout and the offset named.
      if (page[i] == '\n') {
        EXPECT_TRUE(i > 0 && page[i - 1] == '\r') << size_index << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace lumenfold
