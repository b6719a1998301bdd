/*
 * Writes the table-style page from a request and its entries, or hands the whole page to the photo
 * album writer when PhotoAlbum is set. The steps run in a fixed order: the date text is read, the
 * charset is inspected, the byte order mark is written if needed, then the top, the table and the
 * footer. The charset check comes before any output, and its answer also switches the stream's
 * address escaping to let UTF-8 bytes pass. The title and the comments are written raw, so any
 * markup they hold stays markup.
 */
#include "lumenfold/page_writer.h"

#include "lumenfold/page_charset.h"
#include "names/utf8_text.h"
#include "page/full_size_table.h"
#include "page/photo_album.h"
#include "page/thumbnail_grid.h"

namespace lumenfold {
namespace {

// The head and everything above the table. Returns nothing; the upper rule
// stands when AlwaysRule is set or a title or upper comment was written.
void WriteTop(PageStream& out, const PageRequest& request) {
  out.Write("<HTML>\n");
  if (!request.Title.empty()) {
    out.Write("<HEAD>\n<TITLE>");
    out.Write(request.Title);
    out.Write("</TITLE>\n</HEAD>\n");
  }
  out.Write("<BODY BGCOLOR=\"");
  out.Write(PageColour(request.ColourIndex));
  out.Write("\"");
  if (!request.Wallpaper.empty()) {
    out.Write(" BACKGROUND=\"");
    out.Write(request.Wallpaper);
    out.Write("\"");
  }
  out.Write(">\n");

  bool rule = request.AlwaysRule;
  if (!request.Title.empty()) {
    out.Write("<CENTER><FONT SIZE=6>");
    out.Write(request.Title);
    out.Write("</FONT></CENTER>\n");
    rule = true;
  }
  if (!request.UpperComment.empty()) {
    out.Write("<BR>\n<CENTER><FONT SIZE=3>");
    out.Write(request.UpperComment);
    out.Write("</FONT></CENTER>\n");
    rule = true;
  }
  if (rule) out.Write("<HR>\n");
}

void WriteTable(PageStream& out, const PageRequest& request, const PageEntries& entries) {
  // One column gets a table with no set width; two to four columns get a table 600 wide holding
  // the thumbnail grid.
  const int columns = ColumnsFor(request.SizeIndex);
  out.Write(columns == 1 ? "<CENTER>\n<TABLE>\n" : "<CENTER>\n<TABLE WIDTH=600>\n");
  if (columns == 1) {
    WriteFullSizeTable(out, request, entries);
  } else {
    WriteThumbnailGrid(out, request, entries, columns);
  }
  out.Write("</TABLE>\n</CENTER>\n");
}

void WriteFooter(PageStream& out, const PageRequest& request, std::string_view date_text) {
  const bool has_comment = !request.LowerComment.empty();
  // A lower rule appears for a comment, AlwaysRule or a date stamp, but the ADDRESS block only for
  // a comment or a stamp.
  if (has_comment || request.AlwaysRule || request.StampDate) out.Write("<HR>\n");
  if (has_comment || request.StampDate) {
    out.Write("<ADDRESS>");
    // With only StampDate set, the comment is empty and the block holds just the date.
    out.Write(request.LowerComment);
    if (request.StampDate) {
      out.Write("<DIV ALIGN=RIGHT>");
      out.Write(date_text);
      out.Write("</DIV>\n");
    }
    out.Write("</ADDRESS>\n");
  }
  out.Write("</BODY>\n</HTML>\n");
}

}  // namespace

// The mark is decided from the texts before the first byte goes out, so the
// page is still streamed and never held whole.
void WritePage(PageStream& out, const PageRequest& request, const DateSource& date) {
  WritePage(out, request, ListEntries(request), date);
}

void WritePage(PageStream& out, const PageRequest& request, const PageEntries& entries,
               const DateSource& date) {
  // The DateSource is asked only when a stamp is wanted, so an unstamped page never reads the
  // clock.
  const std::string date_text = request.StampDate ? date.ShortDate() : std::string();
  // The album returns before the charset check, so it gets no byte order mark and the stream's
  // UTF-8 flag is left as it was.
  if (request.PhotoAlbum) return WritePhotoAlbum(out, request, entries, date_text);
  const PageCharset charset = InspectPageCharset(request, entries, date_text);
  // The same answer that places the mark decides whether addresses may keep UTF-8 bytes, so the
  // escaping matches the page's encoding.
  out.SetReadAsUtf8(charset.NeedsByteOrderMark());
  if (charset.NeedsByteOrderMark()) out.Write(kUtf8ByteOrderMark);
  WriteTop(out, request);
  WriteTable(out, request, entries);
  WriteFooter(out, request, date_text);
}

}  // namespace lumenfold
