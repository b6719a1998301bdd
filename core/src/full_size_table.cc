/*
 * Writes the full-size table: a picture becomes an inline image with its name in a row below. A
 * linked page or any other file becomes a link under a heading. Skipped entries, the page itself
 * and backups, get no rows.
 */
#include "lumenfold/entry_kind.h"
#include "lumenfold/page_writer.h"

namespace lumenfold {
namespace {

void WritePictureRows(PageStream& out, const PageRequest& request, std::string_view name) {
  out.Write("<TR>\n<TD><IMG SRC=\"");
  out.WriteAddress(name);
  out.Write("\" ALT=\"");
  out.WriteName(name);
  out.Write("\"></TD>\n</TR>\n<TR>\n<TD><FONT SIZE=4>");
  // With HideNames the visible name goes, but the ALT text still holds it.
  if (!request.HideNames) out.WriteName(name);
  if (request.Spacious) out.Write("<BR><BR>");
  out.Write("</FONT></TD>\n</TR>\n");
}

void WriteLinkRows(PageStream& out, const PageRequest& request, std::string_view heading,
                   std::string_view name) {
  out.Write("<TR>\n<TD> <BR><B>");
  out.Write(heading);
  out.Write("</B><BR><A HREF=\"");
  out.WriteAddress(name);
  out.Write("\"><FONT SIZE=4>");
  out.WriteName(name);
  if (request.Spacious) out.Write("<BR><BR>");
  // Each link is followed by an empty spacer row.
  out.Write("</FONT></A></TD>\n</TR>\n<TR>\n<TD> </TD>\n</TR>\n");
}

}  // namespace

void WriteFullSizeTable(PageStream& out, const PageRequest& request) {
  const std::size_t count = EntriesToWalk(request);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = request.Names[i];
    // The two-argument ClassifyEntry is used, so only .jpg, .jpeg and .gif, in either case, show
    // as images.
    switch (ClassifyEntry(name, request.OutputName)) {
      case EntryKind::SkippedEntry:
        break;
      case EntryKind::ImageEntry:
        WritePictureRows(out, request, name);
        break;
      case EntryKind::LinkedPageEntry:
        WriteLinkRows(out, request, "HTML Linked", name);
        break;
      case EntryKind::DownloadEntry:
        WriteLinkRows(out, request, "Down Load", name);
        break;
    }
  }
}

}  // namespace lumenfold
