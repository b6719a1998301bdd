/*
 * Writes the two kinds of table cell that both the full-size table and the thumbnail grid use for
 * one entry.
 */
#include "page/table_cells.h"

namespace lumenfold {

void WriteLinkCell(PageStream& out, EntryKind kind, std::string_view name,
                   std::string_view font_size, bool spacious) {
  out.Write("<TD> <BR><B>");
  out.Write(kind == EntryKind::LinkedPageEntry ? "HTML Linked" : "Down Load");
  out.Write("</B><BR><A HREF=\"");
  // The same name is escaped two ways: as an address in the link, and as text in the label.
  out.WriteAddress(name);
  out.Write("\"><FONT SIZE=");
  out.Write(font_size);
  out.Write(">");
  out.WriteName(name);
  if (spacious) out.Write("<BR><BR>");
  out.Write("</FONT></A></TD>\n");
}

void WriteNameCell(PageStream& out, const PageRequest& request, std::string_view name,
                   std::string_view font_size) {
  out.Write("<TD><FONT SIZE=");
  out.Write(font_size);
  out.Write(">");
  // The cell is written even when names are hidden, so each name row still has one cell per
  // column.
  if (!request.HideNames) out.WriteName(name);
  if (request.Spacious) out.Write("<BR><BR>");
  out.Write("</FONT></TD>\n");
}

}  // namespace lumenfold
