/*
 * Tests how the thumbnail grid writes its rows. Each shown entry is a picture or link cell in one
 * row, and its name cell sits in the row paired below it. The number of columns is SizeIndex + 1,
 * and skipped names leave no gap. Expected HTML is built by small helpers that expand a compact
 * notation for each layout, passed through Crlf, and compared with RenderRows. Later cases cover
 * the hide-names and spacious options, escaping in addresses, thumbnail and view-copy paths set on
 * ListEntries, lazy loading below the first row, and each entry appearing exactly once.
 */
#include <gtest/gtest.h>

#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::Crlf;
using test::RenderRows;
using test::RequestWith;

// What each layout writes, as its pages have always had it: how a picture
// cell ends (the box size) and the font size of link and name cells.
std::string CellEnd(int columns) {
  // The box shrinks as columns grow; any column count other than 2 or 3 gets the four-across size.
  switch (columns) {
    case 2:
      return " WIDTH=256 HEIGHT=192></A></TD>\n";
    case 3:
      return " WIDTH=160 HEIGHT=120></A></TD>\n";
    default:
      return " WIDTH=128 HEIGHT=96></A></TD>\n";
  }
}
// Only the four-across layout uses the smaller font.
std::string FontSize(int columns) { return columns == 4 ? "2" : "3"; }

// Cells in a compact notation, expanded for the layout of `columns`.
std::string Thumb(std::string_view name, int columns) {
  const std::string n(name);
  // The same name fills HREF, SRC and ALT unescaped, so this helper suits only names that need no
  // escaping; the escaping cases are written out in full.
  return "<TD><A HREF=\"" + n + "\"><IMG SRC=\"" + n + "\" ALT=\"" + n + "\"" + CellEnd(columns);
}
// `extra` is what Spacious appends after the name, such as "<BR><BR>".
std::string NameCell(std::string_view name, int columns, std::string_view extra = "") {
  return "<TD><FONT SIZE=" + FontSize(columns) + ">" + std::string(name) + std::string(extra) +
         "</FONT></TD>\n";
}
// `heading` is the label the test expects for a non-picture entry, such as "HTML Linked" or "Down
// Load".
std::string Link(std::string_view heading, std::string_view name, int columns) {
  const std::string n(name);
  return "<TD> <BR><B>" + std::string(heading) + "</B><BR><A HREF=\"" + n +
         "\"><FONT SIZE=" + FontSize(columns) + ">" + n + "</FONT></A></TD>\n";
}
// Each group of entries takes two rows: the picture row first, then the row of their names.
std::string Pair(const std::string& pictures, const std::string& names) {
  return "<TR>\n" + pictures + "</TR>\n<TR>\n" + names + "</TR>\n";
}
// A non-picture entry's name cell is blank, since its name already appears in its link cell.
const std::string kBlank = "<TD> </TD>\n";

PageRequest Grid(std::initializer_list<std::string_view> names, int columns) {
  PageRequest request = RequestWith(names);
  // SizeIndex is columns minus one, so 1 means two across and 3 means four across.
  request.SizeIndex = columns - 1;
  return request;
}

// A group that gets only skipped names, such as a .bak file or the page's own DSC.htm, still
// writes an empty row pair. A skip inside a group instead pulls the next shown entry forward.
TEST(WriteThumbnailGrid, RowsAndGaps) {
  const struct {
    const char* what;
    PageRequest request;
    std::string rows;
  } cases[] = {
      {"count equals columns", Grid({"a.jpg", "b.jpg"}, 2),
       Pair(Thumb("a.jpg", 2) + Thumb("b.jpg", 2), NameCell("a.jpg", 2) + NameCell("b.jpg", 2))},
      {"one more than columns", Grid({"a.jpg", "b.jpg", "c.jpg"}, 2),
       Pair(Thumb("a.jpg", 2) + Thumb("b.jpg", 2), NameCell("a.jpg", 2) + NameCell("b.jpg", 2)) +
           Pair(Thumb("c.jpg", 2), NameCell("c.jpg", 2))},
      {"skipped tail makes an empty last pair", Grid({"a.jpg", "b.jpg", "c.bak"}, 2),
       Pair(Thumb("a.jpg", 2) + Thumb("b.jpg", 2), NameCell("a.jpg", 2) + NameCell("b.jpg", 2)) +
           Pair("", "")},
      {"only the page itself", Grid({"DSC.htm"}, 3), Pair("", "")},
      {"skip in the middle leaves no hole", Grid({"a.jpg", "x.bak", "b.jpg"}, 2),
       Pair(Thumb("a.jpg", 2) + Thumb("b.jpg", 2), NameCell("a.jpg", 2) + NameCell("b.jpg", 2))},
      {"four across uses size 2", Grid({"a.JPEG", "p.HTML", "z.tar.gz", "g.GIF", "h.gif"}, 4),
       Pair(Thumb("a.JPEG", 4) + Link("HTML Linked", "p.HTML", 4) +
                Link("Down Load", "z.tar.gz", 4) + Thumb("g.GIF", 4),
            NameCell("a.JPEG", 4) + kBlank + kBlank + NameCell("g.GIF", 4)) +
           Pair(Thumb("h.gif", 4), NameCell("h.gif", 4))},
      {"skips before a full row are met by the next group",
       Grid({"a.jpg", "b.bak", "c.bak", "d.jpg"}, 3),
       Pair(Thumb("a.jpg", 3) + Thumb("d.jpg", 3), NameCell("a.jpg", 3) + NameCell("d.jpg", 3))},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderRows(c.request), Crlf(c.rows)) << c.what;
}

// HideNames empties only a picture's name text, and Spacious appends two breaks to it; the link
// entry's blank cell stays the same in all four cases.
TEST(WriteThumbnailGrid, OptionsActOnlyOnPictureNameCells) {
  const struct {
    bool hide, spacious;
    const char* shown;
    const char* extra;
  } cases[] = {
      {false, false, "a.jpg", ""},
      {true, false, "", ""},
      {false, true, "a.jpg", "<BR><BR>"},
      {true, true, "", "<BR><BR>"},
  };
  // Checked at two and three across, where the font size is 3 in both.
  for (int columns : {2, 3}) {
    for (const auto& c : cases) {
      PageRequest request = Grid({"a.jpg", "b.txt"}, columns);
      request.HideNames = c.hide;
      request.Spacious = c.spacious;
      EXPECT_EQ(RenderRows(request),
                Crlf(Pair(Thumb("a.jpg", columns) + Link("Down Load", "b.txt", columns),
                          NameCell(c.shown, columns, c.extra) + kBlank)))
          << columns << c.hide << c.spacious;
    }
  }
}

TEST(WriteThumbnailGrid, OnlyAddressesEscapeWhatWouldMisleadTheLink) {
  // A leading space and the colon become %20 and %3A in HREF and SRC, so a browser does not read
  // "http:" as the link's scheme. Backslashes become %5C in the link's HREF, while ALT and the
  // visible text keep the raw name.
  PageRequest request = RequestWith({" http:x.jpg", "\\\\h\\p.htm"});
  request.SizeIndex = 1;
  EXPECT_EQ(RenderRows(request),
            Crlf("<TR>\n<TD><A HREF=\"%20http%3Ax.jpg\"><IMG SRC=\"%20http%3Ax.jpg\" "
                 "ALT=\" http:x.jpg\" WIDTH=256 HEIGHT=192></A></TD>\n"
                 "<TD> <BR><B>HTML Linked</B><BR><A HREF=\"%5C%5Ch%5Cp.htm\"><FONT SIZE=3>"
                 "\\\\h\\p.htm</FONT></A></TD>\n</TR>\n"
                 "<TR>\n<TD><FONT SIZE=3> http:x.jpg</FONT></TD>\n<TD> </TD>\n</TR>\n"));
}

// Thumbnail files change only what IMG SRC names, entry by entry; an entry
// without one keeps the picture, and the full-size table ignores them.
TEST(WriteThumbnailGrid, ThumbnailImagesChangeOnlyTheImgSrc) {
  // Index 1 is the skipped x.bak; giving it an image shows that a skipped entry's image is never
  // written.
  PageRequest request = Grid({"a.jpg", "x.bak", "b\"c.gif", "d.jpg", "z.zip"}, 2);
  PageEntries entries = ListEntries(request);
  entries[0].image = "DSC_thumbs/a.jpg.jpg";
  entries[1].image = "unused";
  entries[2].image = "DSC_thumbs/b\"c.gif.jpg";
  const std::string a =
      "<TD><A HREF=\"a.jpg\"><IMG SRC=\"DSC_thumbs/a.jpg.jpg\" ALT=\"a.jpg\"" + CellEnd(2);
  // The quote is %22 inside HREF and SRC, the thumbnail path included, and &quot; in ALT and the
  // name cell.
  const std::string b =
      "<TD><A HREF=\"b%22c.gif\"><IMG SRC=\"DSC_thumbs/b%22c.gif.jpg\" "
      "ALT=\"b&quot;c.gif\"" +
      CellEnd(2);
  EXPECT_EQ(
      RenderRows(request, entries),
      Crlf(Pair(a + b, NameCell("a.jpg", 2) + NameCell("b&quot;c.gif", 2)) +
           Pair(Thumb("d.jpg", 2) + Link("Down Load", "z.zip", 2), NameCell("d.jpg", 2) + kBlank)));
  PageRequest full = request;
  // With SizeIndex 0, the full-size table, the whole page is the same whether or not the entries
  // have thumbnail images.
  full.SizeIndex = 0;
  EXPECT_EQ(test::RenderPage(full, entries), test::RenderPage(full));
}

// A copy's link replaces the picture's HREF alone; below the first row the
// pictures load as they are scrolled to, skipped names taking no row.
TEST(WriteThumbnailGrid, LinksAndLazyRowsChangeOnlyTheirAttributes) {
  PageRequest request = Grid({"x.bak", "a.heic", "b.jpg", "z.zip", "c.png"}, 2);
  request.Pictures = PictureSet::kPhotos;
  request.LazyThumbnails = true;
  PageEntries entries = ListEntries(request);
  // Index 1 is a.heic, because the skipped x.bak still holds index 0 in the entry list.
  entries[1].link = "DSC_thumbs/a.heic.view.jpg";
  const std::string a =
      "<TD><A HREF=\"DSC_thumbs/a.heic.view.jpg\"><IMG SRC=\"a.heic\" ALT=\"a.heic\"" +
      CellEnd(2);
  // c.png is the only picture below the first row, so it alone carries loading="lazy", placed
  // after ALT and before the box size.
  const std::string c =
      "<TD><A HREF=\"c.png\"><IMG SRC=\"c.png\" ALT=\"c.png\" loading=\"lazy\"" + CellEnd(2);
  EXPECT_EQ(RenderRows(request, entries),
            Crlf(Pair(a + Thumb("b.jpg", 2), NameCell("a.heic", 2) + NameCell("b.jpg", 2)) +
                 Pair(Link("Down Load", "z.zip", 2) + c, kBlank + NameCell("c.png", 2))));
}

TEST(WriteThumbnailGrid, EveryEntryLandsOnceWhateverTheSkips) {
  // Every third name is skipped; the rest must each appear exactly once, in order.
  PageRequest request;
  request.OutputName = "DSC.htm";
  // Indices divisible by 3 (0, 3, ..., 48) are .bak, which is 17 of the 50; the other 33 must
  // appear.
  for (int i = 0; i < 50; ++i) {
    request.Names.push_back("n" + std::to_string(i) + (i % 3 == 0 ? ".bak" : ".jpg"));
  }
  request.FileCount = 50;
  for (int columns = 2; columns <= 4; ++columns) {
    request.SizeIndex = columns - 1;
    const std::string rows = RenderRows(request);
    std::size_t last = 0;
    for (int i = 0; i < 50; ++i) {
      // Searching for SRC="name" with its quotes avoids matching the same name in HREF, ALT or the
      // name cells.
      const std::string src = "SRC=\"" + request.Names[static_cast<std::size_t>(i)] + "\"";
      const std::size_t at = rows.find(src);
      if (i % 3 == 0) {
        EXPECT_EQ(at, std::string::npos) << src;
        continue;
      }
      ASSERT_NE(at, std::string::npos) << src;
      // Each entry must come strictly after the previous one found; starting `last` at 0 works
      // because the rows begin with "<TR>", never with SRC.
      EXPECT_GT(at, last) << src;
      // A second search starting just past the first match finds any duplicate of the entry.
      EXPECT_EQ(rows.find(src, at + 1), std::string::npos) << src;
      last = at;
    }
  }
}

}  // namespace
}  // namespace lumenfold
