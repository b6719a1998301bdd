/*
 * Writes the full-size layout's rows, all in font size 4: an image gets a row with its IMG tag,
 * then a row with its name cell; linked pages, downloads and videos get a link row, then a blank
 * row; skipped entries write nothing.
 */
#include "page/full_size_table.h"

#include "lumenfold/entry_kind.h"
#include "page/table_cells.h"

namespace lumenfold {
namespace {

constexpr std::string_view kFontSize = "4";

void WritePictureRows(PageStream& out, const PageRequest& request, std::string_view name) {
  out.Write("<TR>\n<TD><IMG SRC=\"");
  // The name is written twice: through WriteAddress for SRC and through WriteName for ALT.
  out.WriteAddress(name);
  out.Write("\" ALT=\"");
  out.WriteName(name);
  out.Write("\"></TD>\n</TR>\n<TR>\n");
  WriteNameCell(out, request, name, kFontSize);
  out.Write("</TR>\n");
}

// The link takes the picture's row; the row under it stays blank.
void WriteLinkRows(PageStream& out, const PageRequest& request, EntryKind kind,
                   std::string_view name) {
  out.Write("<TR>\n");
  WriteLinkCell(out, kind, name, kFontSize, request.Spacious);
  // The blank row keeps a link's entry two rows tall, as a picture's entry is.
  out.Write("</TR>\n<TR>\n<TD> </TD>\n</TR>\n");
}

}  // namespace

void WriteFullSizeTable(PageStream& out, const PageRequest& request, const PageEntries& entries) {
  for (const PageEntry& entry : entries) {
    const std::string_view name = entry.name;
    switch (const EntryKind kind = entry.kind) {
      case EntryKind::SkippedEntry:
        break;
      case EntryKind::ImageEntry:
        WritePictureRows(out, request, name);
        break;
      case EntryKind::LinkedPageEntry:
      case EntryKind::DownloadEntry:
        WriteLinkRows(out, request, kind, name);
        break;
      case EntryKind::VideoEntry:  // Only a photo album shows one: here it is a download.
        WriteLinkRows(out, request, EntryKind::DownloadEntry, name);
        break;
    }
  }
}

}  // namespace lumenfold
