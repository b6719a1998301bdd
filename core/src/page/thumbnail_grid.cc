#include "page/thumbnail_grid.h"

#include <array>
#include <string>
#include <vector>

#include "lumenfold/entry_kind.h"
#include "page/table_cells.h"

namespace lumenfold {
namespace {

constexpr int kMaxColumns = 4;

struct Cell {
  std::string_view name;
  std::string_view source;  // What IMG SRC names.
  std::string_view target;  // What the picture's link names.
  EntryKind kind;
};

struct Row {
  std::array<Cell, kMaxColumns> cells;
  int size = 0;
  std::size_t next = 0;  // The first entry the next row examines.
};

// A rendition's address, or the entry's own name where it has none.
std::string_view AddressOr(const std::string& address, const PageEntry& entry) {
  return address.empty() ? std::string_view(entry.name) : std::string_view(address);
}

// Takes entries from `start` until the row holds `columns` cells or the list
// ends. Skipped entries take no cell, so later ones move up into the gap; a
// full row stops without looking further.
Row GatherRow(const PageEntries& entries, std::size_t start, int columns) {
  Row row;
  std::size_t index = start;
  while (row.size < columns && index < entries.size()) {
    const PageEntry& entry = entries[index];
    if (entry.kind != EntryKind::SkippedEntry)
      row.cells[static_cast<std::size_t>(row.size++)] = {entry.name, AddressOr(entry.image, entry),
                                                         AddressOr(entry.link, entry), entry.kind};
    ++index;
  }
  row.next = index;
  return row;
}

// How a thumbnail cell ends: the box's WIDTH and HEIGHT, then the link and
// the cell closed.
std::string ThumbnailCellEnd(int columns) {
  const ThumbnailBox box = ThumbnailBoxFor(columns);
  return " WIDTH=" + std::to_string(box.width) + " HEIGHT=" + std::to_string(box.height) +
         "></A></TD>\n";
}

// What follows "FONT SIZE=" in the link and name cells.
std::string_view ThumbnailFontSize(int columns) { return columns == 2 || columns == 3 ? "3" : "2"; }

// What a thumbnail layout writes besides names: made once per page.
struct Layout {
  std::string cell_end;
  std::string_view font_size;
};

// The first row is in view as the page opens; later ones may wait until
// they are scrolled to, and their WIDTH and HEIGHT hold their place.
std::string_view LoadingOf(const PageRequest& request, bool first_row) {
  return request.LazyThumbnails && !first_row ? " loading=\"lazy\"" : "";
}

void WritePictureRow(PageStream& out, const Row& row, const Layout& layout,
                     std::string_view loading) {
  out.Write("<TR>\n");
  for (int i = 0; i < row.size; ++i) {
    const Cell& cell = row.cells[static_cast<std::size_t>(i)];
    switch (cell.kind) {
      case EntryKind::ImageEntry:
        out.Write("<TD><A HREF=\"");
        out.WriteAddress(cell.target);
        out.Write("\"><IMG SRC=\"");
        out.WriteAddress(cell.source);
        out.Write("\" ALT=\"");
        out.WriteName(cell.name);
        out.Write("\"");
        out.Write(loading);
        out.Write(layout.cell_end);
        break;
      case EntryKind::LinkedPageEntry:
      case EntryKind::DownloadEntry:
      case EntryKind::SkippedEntry:  // Never gathered into a row.
        WriteLinkCell(out, cell.kind, cell.name, layout.font_size, false);
        break;
      case EntryKind::VideoEntry:  // Only a photo album shows one: here it is a download.
        WriteLinkCell(out, EntryKind::DownloadEntry, cell.name, layout.font_size, false);
        break;
    }
  }
  out.Write("</TR>\n");
}

void WriteNameRow(PageStream& out, const PageRequest& request, const Row& row,
                  const Layout& layout) {
  out.Write("<TR>\n");
  for (int i = 0; i < row.size; ++i) {
    const Cell& cell = row.cells[static_cast<std::size_t>(i)];
    if (cell.kind == EntryKind::ImageEntry) {
      WriteNameCell(out, request, cell.name, layout.font_size);
    } else {
      out.Write("<TD> </TD>\n");
    }
  }
  out.Write("</TR>\n");
}

}  // namespace

// A last group whose entries are all skipped still writes its pair of rows,
// without cells, so the table keeps the shape albums have always had.
void WriteThumbnailGrid(PageStream& out, const PageRequest& request, const PageEntries& entries,
                        int columns) {
  if (columns < 2 || columns > kMaxColumns) columns = kMaxColumns;
  const Layout layout{ThumbnailCellEnd(columns), ThumbnailFontSize(columns)};
  for (std::size_t start = 0; start < entries.size();) {
    const Row row = GatherRow(entries, start, columns);
    WritePictureRow(out, row, layout, LoadingOf(request, start == 0));
    WriteNameRow(out, request, row, layout);
    start = row.next;
  }
}

}  // namespace lumenfold
