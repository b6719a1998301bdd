#include "page/photo_album.h"

#include "page/photo_markup.h"
#include "renditions/rendition_kinds.h"

namespace lumenfold {
namespace {

// The way up (a row of links at the top) and the subalbums' cells, with
// room for a finger on each link and a box where a cover is missing.
void WriteTreeStyle(PageStream& out, const ThumbnailBox& box) {
  out.Write(
      ".crumbs ol{list-style:none;margin:8px 0 "
      "0;padding:0;display:flex;flex-wrap:wrap;align-items:baseline}\n"
      ".crumbs li+li::before{content:\"\\203A\";padding:0 6px}\n"
      ".crumbs a{display:inline-block;min-height:24px;padding:12px 0;color:inherit}\n"
      ".sub a{text-decoration:none}\n.sub b{display:block;font-weight:600;overflow:hidden;"
      "text-overflow:ellipsis;white-space:nowrap}\n"
      ".sub .none{display:block;margin:0 auto;max-width:");
  out.Write(std::to_string(box.width));
  out.Write("px;aspect-ratio:" + std::to_string(box.width) + "/" + std::to_string(box.height) +
            ";background:#0002;border-radius:6px}\n");
}

// The grid: at least three cells a row on the narrowest phone, each no
// wider than the box of --size once the screen is wide enough, the
// thumbnails scaled with their cells and never past their box; the names
// and captions cut to one line.
void WriteStyle(PageStream& out, const PageRequest& request, const ThumbnailBox& box, bool videos) {
  const std::string width = std::to_string(box.width);
  out.Write("<style>\nbody{margin:0;padding:0 12px 24px;background-color:");
  out.Write(PageColour(request.ColourIndex));
  out.Write(
      ";color:#111;font:16px/1.4 system-ui,sans-serif;overflow-wrap:anywhere}\n"
      "h1{font-size:1.75rem;font-weight:600;text-align:center;margin:16px 0 8px}\n"
      ".upper{text-align:center;margin:0 0 8px}\n"
      "hr{border:0;border-top:1px solid #0005;margin:12px 0}\n"
      ".album{list-style:none;margin:0;padding:0;display:grid;gap:");
  out.Write(request.Spacious ? "28px 8px" : "12px 8px");
  out.Write(";grid-template-columns:repeat(auto-fill,minmax(min(");
  out.Write(width);
  out.Write(
      "px,calc((100% - 16px)/3)),1fr))}\n"
      ".album li{min-width:0;text-align:center}\n"
      ".album a{display:block;color:inherit}\n"
      ".album img{display:block;width:100%;max-width:");
  out.Write(width);
  out.Write(
      "px;height:auto;margin:0 auto;object-fit:contain}\n"
      ".album p{font-size:14px;margin:2px 0 0;white-space:nowrap;overflow:hidden;"
      "text-overflow:ellipsis}\n"
      ".album .cap{color:#333}\n"
      ".other a{display:flex;flex-direction:column;justify-content:center;min-height:48px;"
      "height:100%;box-sizing:border-box;padding:8px;border:1px solid #0004;border-radius:6px;"
      "text-decoration:none}\n"
      ".other b{font-size:12px;font-weight:600}\n"
      "footer{margin-top:8px}\n.stamp{text-align:right;margin:4px 0}\n");
  // A video's poster carries a play mark in its middle and its length in
  // a corner, drawn here so that the poster itself stays a plain frame.
  if (videos) {
    out.Write(".poster{position:relative;display:block;max-width:");
    out.Write(width);
    out.Write(
        "px;margin:0 auto}\n"
        ".play{position:absolute;left:50%;top:50%;width:40%;max-width:48px;height:auto;"
        "transform:translate(-50%,-50%)}\n"
        ".dur{position:absolute;right:4px;bottom:4px;padding:0 4px;border-radius:3px;"
        "background:#000;color:#fff;font-size:12px;line-height:1.5}\n");
  }
  if (!request.Subalbums.empty() || !request.Breadcrumb.empty()) WriteTreeStyle(out, box);
  out.Write("</style>\n");
}

// What a search engine or a shared link shows of the album: the upper
// comment, else the title and how many pictures it holds.
void WriteDescription(PageStream& out, const PageRequest& request, std::size_t pictures,
                      std::size_t videos) {
  out.Write("<meta name=\"description\" content=\"");
  if (!request.UpperComment.empty()) {
    WriteTextOfMarkup(out, request.UpperComment);
  } else {
    WriteTextOfMarkup(out, request.Title.empty() ? request.AlbumName : request.Title);
    out.Write(": " + std::to_string(pictures) + (pictures == 1 ? " picture" : " pictures"));
    if (videos > 0) out.Write(", " + std::to_string(videos) + (videos == 1 ? " video" : " videos"));
  }
  out.Write("\">\n");
}

void WriteHead(PageStream& out, const PageRequest& request, const PageEntries& entries,
               const ThumbnailBox& box) {
  WriteHeadStart(out, request);
  WriteAlbumTitle(out, request);
  out.Write("</title>\n");
  const std::size_t videos = CountEntries(entries, EntryKind::VideoEntry);
  WriteDescription(out, request, CountEntries(entries, EntryKind::ImageEntry), videos);
  WriteStyle(out, request, box, videos > 0);
  out.Write("</head>\n");
}

// The body's own wallpaper, as typed, in a quoted CSS string.
void WriteBodyStart(PageStream& out, const PageRequest& request) {
  if (request.Wallpaper.empty()) return out.Write("<body>\n");
  out.Write("<body style=\"background-image:url('");
  std::string quoted;
  for (const char c : request.Wallpaper) {
    if (c == '\'' || c == '\\') quoted += '\\';
    if (c == '\n' || c == '\r') continue;
    quoted += c;
  }
  out.WriteName(quoted);
  out.Write("')\">\n");
}

// Title, upper comment and the rule under them, as the table's pages have them.
void WriteTop(PageStream& out, const PageRequest& request) {
  out.Write("<header>\n<h1>");
  WriteAlbumTitle(out, request);
  out.Write("</h1>\n");
  if (!request.UpperComment.empty()) {
    out.Write("<div class=\"upper\">");
    out.Write(request.UpperComment);
    out.Write("</div>\n");
  }
  out.Write("</header>\n");
  if (request.AlwaysRule || !request.Title.empty() || !request.UpperComment.empty())
    out.Write("<hr>\n");
}

// The address of a rendition of `entry`, or `otherwise` where it has none.
std::string_view Address(const PageEntry& entry, RenditionKind kind, std::string_view otherwise) {
  const std::string& address = entry.renditions[IndexOf(kind)];
  return address.empty() ? otherwise : std::string_view(address);
}

// The name and caption under a cell's picture.
void WriteLegend(PageStream& out, const PageRequest& request, const PageEntry& entry) {
  if (!request.HideNames) {
    out.Write("<p>");
    WriteShown(out, entry.name);
    out.Write("</p>");
  }
  if (!entry.note.caption.empty()) {
    out.Write("<p class=\"cap\">");
    WriteShown(out, entry.note.caption);
    out.Write("</p>");
  }
}

// The thumbnail's IMG: the box's own size, with the one of twice its size
// for dense screens, and `alt` as its text.
void WriteThumbnail(PageStream& out, const PageEntry& entry, std::size_t place,
                    const ThumbnailBox& box, std::string_view alt_end) {
  out.Write("<img src=\"");
  const std::string_view large = Address(entry, RenditionKind::kThumbnail, entry.name);
  const std::string_view small = Address(entry, RenditionKind::kSmallThumbnail, large);
  out.WriteStrictAddress(small);
  if (small != large) {
    out.Write("\" srcset=\"");
    out.WriteStrictAddress(small);
    out.Write(" 1x, ");
    out.WriteStrictAddress(large);
    out.Write(" 2x");
  }
  out.Write("\" width=\"" + std::to_string(box.width) + "\" height=\"" +
            std::to_string(box.height) + "\" alt=\"");
  WriteShown(out, entry.note.caption.empty() ? entry.name : std::string_view(entry.note.caption));
  out.Write(alt_end);
  out.Write(place > kEagerPictures ? "\" loading=\"lazy\">" : "\">");
}

void WritePicture(PageStream& out, const PageRequest& request, const PageEntry& entry,
                  std::size_t place, const ThumbnailBox& box) {
  out.Write("<li id=\"");
  out.Write(PictureAnchor(place));
  out.Write("\"><a href=\"");
  const std::string_view picture = entry.link.empty() ? entry.name : std::string_view(entry.link);
  out.WriteStrictAddress(Address(entry, RenditionKind::kViewPage, picture));
  out.Write("\">");
  WriteThumbnail(out, entry, place, box, "");
  out.Write("</a>");
  WriteLegend(out, request, entry);
  out.Write("</li>\n");
}

// A video: its poster with a play mark and its length, opening its view
// page. One without a poster (it could not be read) is offered for
// download as it is, as any other file.
void WriteVideo(PageStream& out, const PageRequest& request, const PageEntry& entry,
                std::size_t place, const ThumbnailBox& box) {
  out.Write("<li id=\"");
  out.Write(PictureAnchor(place));
  if (entry.renditions[IndexOf(RenditionKind::kThumbnail)].empty()) {
    out.Write("\" class=\"other\"><a href=\"");
    out.WriteStrictAddress(entry.name);
    out.Write("\"><b>Video</b>");
    WriteShown(out, entry.name);
    return out.Write("</a></li>\n");
  }
  out.Write("\" class=\"video\"><a href=\"");
  out.WriteStrictAddress(Address(entry, RenditionKind::kViewPage, entry.name));
  out.Write("\"><span class=\"poster\">");
  const std::string duration = DurationText(entry.note.duration_ms);
  WriteThumbnail(out, entry, place, box,
                 duration.empty() ? " (video)" : " (video, " + duration + ")");
  out.Write(
      "<svg class=\"play\" viewBox=\"0 0 48 48\" aria-hidden=\"true\">"
      "<circle cx=\"24\" cy=\"24\" r=\"22\" fill=\"#000a\" stroke=\"#fff\" stroke-width=\"2\"/>"
      "<path d=\"M19 14v20l16-10z\" fill=\"#fff\"/></svg>");
  if (!duration.empty())
    out.Write("<span class=\"dur\" aria-hidden=\"true\">" + duration + "</span>");
  out.Write("</span></a>");
  WriteLegend(out, request, entry);
  out.Write("</li>\n");
}

// Another page, or a file to download: a link with its name.
void WriteOther(PageStream& out, const PageEntry& entry) {
  out.Write("<li class=\"other\"><a href=\"");
  out.WriteStrictAddress(entry.name);
  out.Write("\"><b>");
  out.Write(entry.kind == EntryKind::LinkedPageEntry ? "HTML Linked" : "Down Load");
  out.Write("</b>");
  WriteShown(out, entry.name);
  out.Write("</a></li>\n");
}

// The way from the top album down to this one, each step a link; the
// album itself ends it, unlinked.
void WriteBreadcrumb(PageStream& out, const PageRequest& request) {
  if (request.Breadcrumb.empty()) return;
  out.Write("<nav class=\"crumbs\" aria-label=\"Albums\">\n<ol>\n");
  for (const AlbumCrumb& crumb : request.Breadcrumb) {
    out.Write("<li><a href=\"");
    out.WriteStrictAddress(crumb.page);
    out.Write("\">");
    WriteShown(out, crumb.name);
    out.Write("</a></li>\n");
  }
  out.Write("<li aria-current=\"page\">");
  WriteShown(out, request.AlbumName);
  out.Write("</li>\n</ol>\n</nav>\n");
}

// "12 photos · 2 videos", leaving out a kind it holds none of.
std::string CountsText(const SubalbumCell& cell) {
  const auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  std::string text;
  if (cell.pictures > 0 || cell.videos == 0) text = count(cell.pictures, " photo", " photos");
  if (cell.videos > 0) {
    if (!text.empty()) text += " \u00B7 ";
    text += count(cell.videos, " video", " videos");
  }
  return text;
}

// "2024-05-01 – 2024-05-03", or the one day; nothing when no date is known.
std::string DatesText(const SubalbumCell& cell) {
  const std::string first = cell.first_taken.substr(0, 10);
  const std::string last = cell.last_taken.substr(0, 10);
  if (first.empty() || last.empty()) return first.empty() ? last : first;
  return first == last ? first : first + " \u2013 " + last;
}

void WriteSubalbum(PageStream& out, const SubalbumCell& cell, std::size_t place,
                   const ThumbnailBox& box) {
  out.Write("<li class=\"sub\"><a href=\"");
  out.WriteStrictAddress(cell.page);
  out.Write("\">");
  if (cell.cover.empty()) {
    out.Write("<span class=\"none\"></span>");
  } else {
    const std::string& small = cell.small_cover.empty() ? cell.cover : cell.small_cover;
    out.Write("<img src=\"");
    out.WriteStrictAddress(small);
    if (small != cell.cover) {
      out.Write("\" srcset=\"");
      out.WriteStrictAddress(small);
      out.Write(" 1x, ");
      out.WriteStrictAddress(cell.cover);
      out.Write(" 2x");
    }
    out.Write("\" width=\"" + std::to_string(box.width) + "\" height=\"" +
              std::to_string(box.height) + "\" alt=\"\"");
    out.Write(place > kEagerPictures ? " loading=\"lazy\">" : ">");
  }
  out.Write("<b>");
  WriteShown(out, cell.name);
  out.Write("</b><p class=\"cap\">");
  out.Write(CountsText(cell));
  out.Write("</p>");
  if (const std::string dates = DatesText(cell); !dates.empty()) {
    out.Write("<p class=\"cap\">");
    WriteShown(out, dates);
    out.Write("</p>");
  }
  out.Write("</a></li>\n");
}

void WriteFooter(PageStream& out, const PageRequest& request, std::string_view date_text) {
  const bool has_comment = !request.LowerComment.empty();
  if (has_comment || request.AlwaysRule || request.StampDate) out.Write("<hr>\n");
  if (has_comment || request.StampDate) {
    out.Write("<footer>\n");
    if (has_comment) {
      out.Write("<div>");
      out.Write(request.LowerComment);
      out.Write("</div>\n");
    }
    if (request.StampDate) {
      out.Write("<p class=\"stamp\">");
      out.Write(date_text);
      out.Write("</p>\n");
    }
    out.Write("</footer>\n");
  }
  out.Write("</body>\n</html>\n");
}

}  // namespace

std::string PictureAnchor(std::size_t place) { return "p" + std::to_string(place); }

void WritePhotoAlbum(PageStream& out, const PageRequest& request, const PageEntries& entries,
                     std::string_view date_text) {
  const ThumbnailBox box = ThumbnailBoxFor(ColumnsFor(request.SizeIndex));
  WriteHead(out, request, entries, box);
  WriteBodyStart(out, request);
  WriteBreadcrumb(out, request);
  WriteTop(out, request);
  out.Write("<main>\n<ul class=\"album\">\n");
  std::size_t place = 0;
  // The subalbums' covers load as the pictures' do, the first rows at once;
  // the pictures keep their places, which their view pages return to.
  std::size_t cell = 0;
  for (const SubalbumCell& subalbum : request.Subalbums) WriteSubalbum(out, subalbum, ++cell, box);
  for (const PageEntry& entry : entries) {
    switch (entry.kind) {
      case EntryKind::ImageEntry:
        WritePicture(out, request, entry, ++place, box);
        break;
      case EntryKind::VideoEntry:
        WriteVideo(out, request, entry, ++place, box);
        break;
      case EntryKind::LinkedPageEntry:
      case EntryKind::DownloadEntry:
        WriteOther(out, entry);
        break;
      case EntryKind::SkippedEntry:
        break;
    }
  }
  out.Write("</ul>\n</main>\n");
  WriteFooter(out, request, date_text);
}

}  // namespace lumenfold
