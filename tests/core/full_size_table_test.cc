/*
 * Tests the rows of the full-size table: a picture gives an image row and a name row, any other
 * file a labelled link row and a row holding one space. HideNames blanks only picture names,
 * Spacious adds two line breaks, names are escaped as HTML in text and percent-escaped in
 * addresses, and FileCount bounds how many names are walked.
 */
#include <gtest/gtest.h>

#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::Crlf;
using test::RenderRows;
using test::RequestWith;

// SizeIndex 0 selects the full-size layout over whatever RequestWith set.
PageRequest FullSize(std::initializer_list<std::string_view> names) {
  PageRequest request = RequestWith(names);
  request.SizeIndex = 0;
  return request;
}

TEST(WriteFullSizeTable, NameCellOfAPictureByOptions) {
  const struct {
    bool hide, spacious;
    const char* name_cell;
  } cases[] = {
      {false, false, "<TD><FONT SIZE=4>a.jpg</FONT></TD>\n"},
      {false, true, "<TD><FONT SIZE=4>a.jpg<BR><BR></FONT></TD>\n"},
      {true, false, "<TD><FONT SIZE=4></FONT></TD>\n"},
      {true, true, "<TD><FONT SIZE=4><BR><BR></FONT></TD>\n"},
  };
  for (const auto& c : cases) {
    PageRequest request = FullSize({"a.jpg"});
    request.HideNames = c.hide;
    request.Spacious = c.spacious;
    EXPECT_EQ(RenderRows(request), Crlf(std::string("<TR>\n<TD><IMG SRC=\"a.jpg\" ALT=\"a.jpg\">"
                                                    "</TD>\n</TR>\n<TR>\n") +
                                        c.name_cell + "</TR>\n"))
        << c.hide << c.spacious;
  }
}

// .htm links are labelled HTML Linked and others Down Load; their visible link text stays even
// with HideNames.
TEST(WriteFullSizeTable, HideNamesLeavesLinkTextsAlone) {
  PageRequest request = FullSize({"dsc.htm", "notes.txt"});
  request.HideNames = true;
  EXPECT_EQ(RenderRows(request),
            Crlf("<TR>\n<TD> <BR><B>HTML Linked</B><BR><A HREF=\"dsc.htm\"><FONT SIZE=4>dsc.htm"
                 "</FONT></A></TD>\n</TR>\n<TR>\n<TD> </TD>\n</TR>\n"
                 "<TR>\n<TD> <BR><B>Down Load</B><BR><A HREF=\"notes.txt\"><FONT SIZE=4>notes.txt"
                 "</FONT></A></TD>\n</TR>\n<TR>\n<TD> </TD>\n</TR>\n"));
}

TEST(WriteFullSizeTable, EverythingSkippedLeavesAnEmptyTable) {
  // DSC.htm and .bak names in either case give no rows, and then nothing at all is written.
  EXPECT_EQ(RenderRows(FullSize({"DSC.htm"})), "");
  EXPECT_EQ(RenderRows(FullSize({"a.bak", "b.BAK", "DSC.htm"})), "");
}

// '&' becomes %26 in the address and &amp; in the text, and a quote becomes %22 and &quot;, so it
// can never end the attribute.
TEST(WriteFullSizeTable, NamesShowAsThemselvesAndLinkToThemselves) {
  EXPECT_EQ(
      RenderRows(FullSize({"my photo & #1.jpg"})),
      Crlf("<TR>\n<TD><IMG SRC=\"my photo %26 %231.jpg\" ALT=\"my photo &amp; #1.jpg\"></TD>\n"
           "</TR>\n<TR>\n<TD><FONT SIZE=4>my photo &amp; #1.jpg</FONT></TD>\n</TR>\n"));
  EXPECT_EQ(RenderRows(FullSize({"\"onerror=x.gif"})),
            Crlf("<TR>\n<TD><IMG SRC=\"%22onerror=x.gif\" ALT=\"&quot;onerror=x.gif\"></TD>\n"
                 "</TR>\n<TR>\n<TD><FONT SIZE=4>&quot;onerror=x.gif</FONT></TD>\n</TR>\n"));
}

// Space, ':', '?', tab and the byte 0xFF are escaped in addresses only, as in " a:b?.jpg" to
// "%20a%3Ab%3F.jpg"; the text keeps them raw.
TEST(WriteFullSizeTable, OnlyAddressesEscapeWhatWouldMisleadTheLink) {
  PageRequest request = FullSize({" a:b?.jpg", "c\td\xFF.zip"});
  request.Spacious = true;
  EXPECT_EQ(RenderRows(request),
            Crlf("<TR>\n<TD><IMG SRC=\"%20a%3Ab%3F.jpg\" ALT=\" a:b?.jpg\"></TD>\n</TR>\n"
                 "<TR>\n<TD><FONT SIZE=4> a:b?.jpg<BR><BR></FONT></TD>\n</TR>\n"
                 "<TR>\n<TD> <BR><B>Down Load</B><BR><A HREF=\"c%09d%FF.zip\"><FONT SIZE=4>"
                 "c\td\xFF.zip<BR><BR></FONT></A></TD>\n</TR>\n<TR>\n<TD> </TD>\n</TR>\n"));
}

// FileCount 1 stops after a.zip, 7 stops at the third and last name, and a negative count renders
// nothing.
TEST(WriteFullSizeTable, WalksFileCountEntriesAndNeverPastTheList) {
  PageRequest request = FullSize({"a.zip", "b.zip", "c.zip"});
  request.FileCount = 1;
  EXPECT_EQ(RenderRows(request).find("b.zip"), std::string::npos);
  request.FileCount = 7;
  EXPECT_NE(RenderRows(request).find("c.zip"), std::string::npos);
  request.FileCount = -2;
  EXPECT_EQ(RenderRows(request), "");
}

}  // namespace
}  // namespace lumenfold
