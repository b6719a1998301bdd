#include "page/view_page.h"

#include <optional>
#include <vector>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_stream.h"
#include "lumenfold/thumbnail_style.h"
#include "page/photo_album.h"
#include "page/photo_markup.h"
#include "renditions/rendition_kinds.h"

namespace lumenfold {
namespace {

// The height of the bar of links above the picture, which the picture
// leaves free so that all of it shows without scrolling.
constexpr int kBarHeight = 56;

// Keys and swipes: ← and → follow the bar's links, Esc returns to the
// album; a swipe sideways on a touch screen turns the page. The next
// picture is fetched ahead, at the size this screen will take.
constexpr std::string_view kScript =
    "<script>\n"
    "(()=>{const go=s=>{const a=document.querySelector(s);if(a)location.href=a.href};\n"
    "addEventListener('keydown',e=>{if(e.altKey||e.ctrlKey||e.metaKey||e.shiftKey)return;\n"
    "if(e.key==='ArrowLeft')go('a[rel=prev]');else if(e.key==='ArrowRight')go('a[rel=next]');\n"
    "else if(e.key==='Escape')go('#album')});\n"
    "let x=null,y=0;\n"
    "addEventListener('touchstart',e=>{x=e.touches.length===1?e.touches[0].clientX:null;\n"
    "y=e.touches[0].clientY},{passive:true});\n"
    "addEventListener('touchend',e=>{if(x===null)return;const t=e.changedTouches[0],\n"
    "dx=t.clientX-x,dy=t.clientY-y;x=null;\n"
    "if(Math.abs(dx)>50&&Math.abs(dx)>2*Math.abs(dy))go(dx<0?'a[rel=next]':'a[rel=prev]')},\n"
    "{passive:true});\n"
    "const n=document.querySelector('a[rel=next][data-srcset]');\n"
    "if(n)addEventListener('load',()=>{const i=new Image();i.sizes=n.dataset.sizes;\n"
    "i.srcset=n.dataset.srcset})})();\n"
    "</script>\n";

// The same for a video's page, where keys and touches on the player are
// the player's own: they seek and pause rather than turn the page.
constexpr std::string_view kVideoScript =
    "<script>\n"
    "(()=>{const go=s=>{const a=document.querySelector(s);if(a)location.href=a.href};\n"
    "const own=e=>e.target instanceof HTMLMediaElement;\n"
    "addEventListener('keydown',e=>{if(e.altKey||e.ctrlKey||e.metaKey||e.shiftKey||own(e))return;\n"
    "if(e.key==='ArrowLeft')go('a[rel=prev]');else if(e.key==='ArrowRight')go('a[rel=next]');\n"
    "else if(e.key==='Escape')go('#album')});\n"
    "let x=null,y=0;\n"
    "addEventListener('touchstart',e=>{x=e.touches.length===1&&!own(e)?e.touches[0].clientX:null;\n"
    "y=e.touches[0].clientY},{passive:true});\n"
    "addEventListener('touchend',e=>{if(x===null)return;const t=e.changedTouches[0],\n"
    "dx=t.clientX-x,dy=t.clientY-y;x=null;\n"
    "if(Math.abs(dx)>50&&Math.abs(dx)>2*Math.abs(dy))go(dx<0?'a[rel=next]':'a[rel=prev]')},\n"
    "{passive:true})})();\n"
    "</script>\n";

// A video's player fills the width, or the height below the bar, in its
// own proportions, as a picture does.
constexpr std::string_view kVideoStyle =
    "<style>\n"
    "figure video{display:block;margin:0 auto;max-width:100%;height:auto;"
    "max-height:calc(100vh - 56px);background:#000}\n"
    "</style>\n";

constexpr std::string_view kStyle =
    "<style>\n"
    "body{margin:0;background:#111;color:#eee;font:16px/1.4 system-ui,sans-serif;"
    "overflow-wrap:anywhere}\n"
    "nav{display:flex;align-items:center;justify-content:space-between;gap:4px;height:56px;"
    "padding:0 4px;box-sizing:border-box}\n"
    "nav a,nav span{display:flex;align-items:center;justify-content:center;min-width:48px;"
    "min-height:48px;padding:0 10px;box-sizing:border-box;color:#eee}\n"
    "nav .off{color:#999}\n"
    "a{color:#9cf}\n"
    "figure{margin:0;text-align:center}\n"
    "figure img{display:block;margin:0 auto;max-width:100%;height:auto;"
    "max-height:calc(100vh - 56px);object-fit:contain}\n"
    "figcaption{padding:8px 12px 24px;max-width:60em;margin:0 auto}\n"
    "figcaption p{margin:4px 0}\n"
    "h1{font-size:1.1rem;font-weight:normal;color:#fff;margin:4px 0}\n"
    ".meta{color:#ccc}\n"
    ".links a{display:inline-flex;align-items:center;min-height:48px;padding:0 8px}\n"
    "</style>\n";

// One file the picture can be shown from, and its width in pixels.
struct Source {
  std::string_view address;  // As the album page names it.
  int width = 0;
};

// A side of `side` pixels scaled as the picture's long side is to `longest`.
int Scaled(int side, int longest, int limit) {
  if (longest <= limit) return side;
  return static_cast<int>((static_cast<long long>(side) * limit + longest / 2) / longest);
}

// The files a browser may pick from, smallest first: the copies for
// screens where the picture is larger than they are, and the picture itself
// (or its copy browsers display) where it is no larger than a large screen.
std::vector<Source> SourcesOf(const PageEntry& entry) {
  const PictureNote& note = entry.note;
  const std::string& screen = entry.renditions[IndexOf(RenditionKind::kScreen)];
  const std::string& large = entry.renditions[IndexOf(RenditionKind::kLargeScreen)];
  const std::string& copy = entry.renditions[IndexOf(RenditionKind::kViewCopy)];
  std::vector<Source> sources;
  const int longest = note.LongSide();
  if (!screen.empty()) sources.push_back({screen, Scaled(note.width, longest, kScreenSide)});
  if (!large.empty()) sources.push_back({large, Scaled(note.width, longest, kLargeScreenSide)});
  if (longest <= kLargeScreenSide || sources.empty()) {
    const bool shown = BrowsersDisplay(entry.name) || copy.empty();
    sources.push_back({shown ? std::string_view() : std::string_view(copy),
                       Scaled(note.width, longest, kLongestViewSide)});
  }
  return sources;
}

// An address of the album page's as the view page, in `folder`, reaches
// it: a rendition by its bare name, a picture (an empty address: the
// entry's name) one folder up.
void WriteFromFolder(PageStream& out, std::string_view address, const PageEntry& entry,
                     std::string_view folder) {
  if (address.empty()) {
    out.Write("../");
    return out.WriteStrictAddress(entry.name);
  }
  if (address.starts_with(folder)) address.remove_prefix(folder.size());
  out.WriteStrictAddress(address);
}

void WriteSrcset(PageStream& out, const std::vector<Source>& sources, const PageEntry& entry,
                 std::string_view folder) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (i > 0) out.Write(", ");
    WriteFromFolder(out, sources[i].address, entry, folder);
    out.Write(" " + std::to_string(sources[i].width) + "w");
  }
}

// How wide the picture is drawn: the window's width where the window is
// narrower than the picture in proportion, its height (less the bar) where
// it is wider, and never more than the picture's own width, which is then
// the size the browser gives it: a picture is never enlarged.
std::string SizesOf(const PictureNote& note) {
  const std::string w = std::to_string(note.width);
  const std::string h = std::to_string(note.height);
  const std::string framed = std::to_string(note.height + kBarHeight);
  const std::string bar = std::to_string(kBarHeight);
  return "(max-width: " + w + "px) and (max-aspect-ratio: " + w + "/" + framed + ") 100vw, " +
         "(max-height: " + framed + "px) and (min-aspect-ratio: " + w + "/" + framed +
         ") calc((100vh - " + bar + "px) * " + w + " / " + h + "), " + w + "px";
}

struct Neighbours {
  std::optional<std::size_t> previous;
  std::optional<std::size_t> next;
  std::size_t place = 0;  // Among the pictures, from 1.
  std::size_t count = 0;
};

bool IsShown(const PageEntry& entry) {
  return entry.kind == EntryKind::ImageEntry || entry.kind == EntryKind::VideoEntry;
}

// Pictures and videos only, and only those with a view page, are turned
// through.
Neighbours NeighboursOf(const PageEntries& entries, std::size_t entry) {
  const std::size_t view = IndexOf(RenditionKind::kViewPage);
  Neighbours around;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!IsShown(entries[i])) continue;
    ++around.count;
    if (i == entry) around.place = around.count;
    if (entries[i].renditions[view].empty()) continue;
    if (i < entry) around.previous = i;
    if (i > entry && !around.next) around.next = i;
  }
  return around;
}

void WriteLink(PageStream& out, const PageEntries& entries, std::optional<std::size_t> to,
               std::string_view rel, std::string_view words, std::string_view folder) {
  if (!to) {
    out.Write("<span class=\"off\">");
    out.Write(words);
    return out.Write("</span>\n");
  }
  const PageEntry& entry = entries[*to];
  out.Write("<a rel=\"");
  out.Write(rel);
  out.Write("\" href=\"");
  WriteFromFolder(out, entry.renditions[IndexOf(RenditionKind::kViewPage)], entry, folder);
  out.Write("\"");
  if (rel == "next" && entry.kind == EntryKind::ImageEntry && entry.note.width > 0) {
    out.Write(" data-srcset=\"");
    WriteSrcset(out, SourcesOf(entry), entry, folder);
    out.Write("\" data-sizes=\"");
    out.Write(SizesOf(entry.note));
    out.Write("\"");
  }
  out.Write(">");
  out.Write(words);
  out.Write("</a>\n");
}

void WriteHead(PageStream& out, const PageRequest& request, const PageEntries& entries,
               const PageEntry& picture, const Neighbours& around, std::string_view folder) {
  WriteHeadStart(out, request);
  const std::string_view shown =
      picture.note.caption.empty() ? picture.name : std::string_view(picture.note.caption);
  WriteShown(out, shown);
  out.Write(" \xE2\x80\x93 ");  // An en dash.
  WriteAlbumTitle(out, request);
  out.Write("</title>\n<meta name=\"description\" content=\"");
  WriteShown(out, shown);
  out.Write("\">\n");
  const std::size_t view = IndexOf(RenditionKind::kViewPage);
  for (const auto& [to, rel] : {std::pair{around.previous, "prev"}, {around.next, "next"}}) {
    if (!to) continue;
    out.Write("<link rel=\"");
    out.Write(rel);
    out.Write("\" href=\"");
    WriteFromFolder(out, entries[*to].renditions[view], entries[*to], folder);
    out.Write("\">\n");
  }
  out.Write(kStyle);
  if (picture.kind == EntryKind::VideoEntry) out.Write(kVideoStyle);
  out.Write("</head>\n");
}

void WriteFigure(PageStream& out, const PageEntry& picture, std::string_view folder) {
  const PictureNote& note = picture.note;
  // The page is there to show it: fetched before anything else.
  out.Write("<main>\n<figure>\n<img fetchpriority=\"high\" src=\"");
  const std::vector<Source> sources = SourcesOf(picture);
  WriteFromFolder(out, sources.front().address, picture, folder);
  out.Write("\"");
  if (note.width > 0 && note.height > 0) {
    if (sources.size() > 1) {
      out.Write(" srcset=\"");
      WriteSrcset(out, sources, picture, folder);
      out.Write("\" sizes=\"");
      out.Write(SizesOf(note));
      out.Write("\"");
    }
    out.Write(" width=\"" + std::to_string(note.width) + "\" height=\"" +
              std::to_string(note.height) + "\"");
  }
  out.Write(" alt=\"");
  WriteShown(out, note.caption.empty() ? picture.name : std::string_view(note.caption));
  // The caption heads the page; the name does where there is none.
  const std::string_view heading =
      note.caption.empty() ? picture.name : std::string_view(note.caption);
  out.Write("\">\n<figcaption>\n<h1>");
  WriteShown(out, heading);
  out.Write("</h1>\n");
  if (!note.caption.empty() || !note.date_taken.empty()) {
    out.Write("<p class=\"meta\">");
    if (!note.caption.empty()) WriteShown(out, picture.name);
    if (!note.date_taken.empty()) {
      if (!note.caption.empty()) out.Write(" \xC2\xB7 ");
      out.Write("<time datetime=\"");
      WriteShown(out, note.date_taken);
      out.Write("\">");
      WriteShown(out, ShownDate(note.date_taken));
      out.Write("</time>");
    }
    out.Write("</p>\n");
  }
  out.Write("<p class=\"links\"><a href=\"../");
  out.WriteStrictAddress(picture.name);
  out.Write("\">Original</a>");
  if (const std::string& copy = picture.renditions[IndexOf(RenditionKind::kViewCopy)];
      !copy.empty()) {
    out.Write(" <a href=\"");
    WriteFromFolder(out, copy, picture, folder);
    out.Write("\">Full-size JPEG</a>");
  }
  out.Write("</p>\n</figcaption>\n</figure>\n</main>\n");
}

// What a source of the original video is, where its container tells;
// nothing where browsers decide by its bytes.
std::string_view SourceType(std::string_view name) {
  const VideoFormat* format = VideoFormatOf(name);
  if (format == nullptr || !format->browsers_may_play) return {};
  return format->label == "WebM" ? "video/webm" : "video/mp4";
}

// The caption, or the name; the name, date and length under it; and the
// links to the original.
void WriteVideoCaption(PageStream& out, const PageEntry& video) {
  const PictureNote& note = video.note;
  out.Write("<figcaption>\n<h1>");
  WriteShown(out, note.caption.empty() ? video.name : std::string_view(note.caption));
  out.Write("</h1>\n");
  const std::string duration = DurationText(note.duration_ms);
  if (!note.caption.empty() || !note.date_taken.empty() || !duration.empty()) {
    out.Write("<p class=\"meta\">");
    const char* between = "";
    if (!note.caption.empty()) {
      WriteShown(out, video.name);
      between = " \xC2\xB7 ";
    }
    if (!note.date_taken.empty()) {
      out.Write(between);
      out.Write("<time datetime=\"");
      WriteShown(out, note.date_taken);
      out.Write("\">");
      WriteShown(out, ShownDate(note.date_taken));
      out.Write("</time>");
      between = " \xC2\xB7 ";
    }
    if (!duration.empty()) {
      out.Write(between);
      out.Write(duration);
    }
    out.Write("</p>\n");
  }
  out.Write("<p class=\"links\"><a href=\"../");
  out.WriteStrictAddress(video.name);
  out.Write("\" download>Download the original</a></p>\n</figcaption>\n");
}

// The browser's own player: it fetches nothing until asked to play, and
// plays the video itself where browsers do, else its web copy. Where a
// copy was needed and could not be made, the video itself is offered
// anyway: some browsers play it.
void WriteVideoFigure(PageStream& out, const PageEntry& video, std::string_view folder) {
  const PictureNote& note = video.note;
  out.Write("<main>\n<figure>\n<video controls preload=\"none\"");
  if (const std::string& poster = video.renditions[IndexOf(RenditionKind::kScreen)];
      !poster.empty()) {
    out.Write(" poster=\"");
    WriteFromFolder(out, poster, video, folder);
    out.Write("\"");
  }
  if (note.width > 0 && note.height > 0)
    out.Write(" width=\"" + std::to_string(note.width) + "\" height=\"" +
              std::to_string(note.height) + "\"");
  out.Write(" aria-label=\"");
  WriteShown(out, note.caption.empty() ? video.name : std::string_view(note.caption));
  out.Write("\">\n<source src=\"");
  const std::string& copy = video.renditions[IndexOf(RenditionKind::kWebCopy)];
  const bool from_copy = note.needs_web_copy && !copy.empty();
  WriteFromFolder(out, from_copy ? std::string_view(copy) : std::string_view(), video, folder);
  const std::string_view type = from_copy ? "video/mp4" : SourceType(video.name);
  out.Write("\"");
  if (!type.empty()) {
    out.Write(" type=\"");
    out.Write(type);
    out.Write("\"");
  }
  out.Write(">\n</video>\n");
  WriteVideoCaption(out, video);
  out.Write("</figure>\n</main>\n");
}

}  // namespace

std::string ViewPageText(const PageRequest& request, const PageEntries& entries, std::size_t entry,
                         std::string_view folder) {
  std::string text;
  StringSink sink(&text);
  PageStream out(sink);
  const PageEntry& picture = entries[entry];
  const Neighbours around = NeighboursOf(entries, entry);
  WriteHead(out, request, entries, picture, around, folder);
  out.Write("<body>\n<nav>\n<a id=\"album\" href=\"../");
  out.WriteStrictAddress(request.OutputName);
  out.Write("#" + PictureAnchor(around.place) + "\">Album</a>\n");
  WriteLink(out, entries, around.previous, "prev", "\xE2\x80\xB9 Previous", folder);
  out.Write("<span>" + std::to_string(around.place) + " / " + std::to_string(around.count) +
            "</span>\n");
  WriteLink(out, entries, around.next, "next", "Next \xE2\x80\xBA", folder);
  out.Write("</nav>\n");
  if (picture.kind == EntryKind::VideoEntry) {
    WriteVideoFigure(out, picture, folder);
    out.Write(kVideoScript);
  } else {
    WriteFigure(out, picture, folder);
    out.Write(kScript);
  }
  out.Write("</body>\n</html>\n");
  out.Flush();
  return text;
}

}  // namespace lumenfold
