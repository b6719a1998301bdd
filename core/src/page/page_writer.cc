#include "lumenfold/page_writer.h"

#include "page/full_size_table.h"
#include "lumenfold/entry_kind.h"
#include "lumenfold/page_charset.h"
#include "page/table_cells.h"
#include "page/thumbnail_grid.h"
#include "names/utf8_text.h"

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

void WriteTable(PageStream& out, const PageRequest& request) {
  const int columns = ColumnsFor(request.SizeIndex);
  out.Write(columns == 1 ? "<CENTER>\n<TABLE>\n" : "<CENTER>\n<TABLE WIDTH=600>\n");
  if (columns == 1) {
    WriteFullSizeTable(out, request);
  } else {
    WriteThumbnailGrid(out, request, columns);
  }
  out.Write("</TABLE>\n</CENTER>\n");
}

void WriteFooter(PageStream& out, const PageRequest& request, std::string_view date_text) {
  const bool has_comment = !request.LowerComment.empty();
  if (has_comment || request.AlwaysRule || request.StampDate) out.Write("<HR>\n");
  if (has_comment || request.StampDate) {
    out.Write("<ADDRESS>");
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
  const std::string date_text = request.StampDate ? date.ShortDate() : std::string();
  const PageCharset charset = InspectPageCharset(request, date_text);
  out.SetReadAsUtf8(charset.NeedsByteOrderMark());
  if (charset.NeedsByteOrderMark()) out.Write(kUtf8ByteOrderMark);
  WriteTop(out, request);
  WriteTable(out, request);
  WriteFooter(out, request, date_text);
}

namespace {

template <typename Wanted>
std::vector<std::size_t> EntriesWhere(const PageRequest& request, const Wanted& wanted) {
  std::vector<std::size_t> entries;
  for (std::size_t i = 0, count = EntriesToWalk(request); i < count; ++i) {
    if (wanted(ClassifyEntry(request.Names[i], request.OutputName, request.Pictures)))
      entries.push_back(i);
  }
  return entries;
}

}  // namespace

std::vector<std::size_t> PictureEntries(const PageRequest& request) {
  return EntriesWhere(request, [](EntryKind kind) { return kind == EntryKind::ImageEntry; });
}

std::vector<std::size_t> OtherEntries(const PageRequest& request) {
  return EntriesWhere(request, [](EntryKind kind) {
    return kind == EntryKind::LinkedPageEntry || kind == EntryKind::DownloadEntry;
  });
}

}  // namespace lumenfold
