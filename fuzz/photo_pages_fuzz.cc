// The photo album's page and view pages on names, captions and dates of
// any bytes: each page holds as many '<' and '"' as the same album with
// plain names and texts, so nothing a file or a picture says becomes markup
// or ends an attribute.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "lumenfold/date_source.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/page_stream.h"
#include "lumenfold/page_writer.h"
#include "page/view_page.h"

namespace {

using lumenfold::PageEntries;
using lumenfold::PageRequest;
using lumenfold::PictureNote;
using lumenfold::RenditionKind;
using lumenfold::fuzz::Check;

struct Album {
  PageRequest page;
  std::vector<PictureNote> notes;
  std::vector<unsigned> renditions;  // By entry: a bit for each kind it has.
};

// The same album with every name, caption and date made plain.
Album Plain(const Album& album) {
  Album plain = album;
  for (std::size_t i = 0; i < plain.page.Names.size(); ++i) {
    const std::string& name = album.page.Names[i];
    const std::size_t dot = name.rfind('.');
    plain.page.Names[i] = "p" + std::to_string(i) + name.substr(dot);
    PictureNote& note = plain.notes[i];
    if (!note.caption.empty()) note.caption = "c";
    if (!note.date_taken.empty()) note.date_taken = "d";
  }
  return plain;
}

PageEntries Entries(const Album& album) {
  PageEntries entries = lumenfold::ListEntries(album.page);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].note = album.notes[i];
    for (std::size_t kind = 0; kind < lumenfold::kRenditionKindCount; ++kind)
      if ((album.renditions[i] >> kind) & 1U)
        entries[i].renditions[kind] = "DSC_thumbs/" + std::string(entries[i].name) + ".r";
  }
  return entries;
}

std::size_t Markup(const std::string& page) {
  return static_cast<std::size_t>(std::count(page.begin(), page.end(), '<')) * 1000 +
         static_cast<std::size_t>(std::count(page.begin(), page.end(), '"'));
}

// The album page and every view page, in that order.
std::vector<std::string> Pages(const Album& album) {
  const PageEntries entries = Entries(album);
  std::vector<std::string> pages(1);
  lumenfold::StringSink sink(&pages[0]);
  lumenfold::PageStream out(sink);
  lumenfold::WritePage(out, album.page, entries, lumenfold::FixedDate("1/2/26"));
  out.Flush();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == lumenfold::EntryKind::ImageEntry ||
        entries[i].kind == lumenfold::EntryKind::VideoEntry)
      pages.push_back(lumenfold::ViewPageText(album.page, entries, i, "DSC_thumbs/"));
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  static const char* const kEndings[] = {".jpg", ".heic", ".png", ".htm", ".zip", ".mp4", ".MOV"};
  Album album;
  album.page.PhotoAlbum = true;
  album.page.Pictures = lumenfold::PictureSet::kPhotos;
  album.page.OutputName = "DSC.html";  // No name of the list ends so.
  album.page.SizeIndex = in.ConsumeIntegralInRange(1, 3);
  album.page.HideNames = in.ConsumeBool();
  album.page.AlbumName = "album";
  const int count = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < count; ++i) {
    album.page.Names.push_back(in.ConsumeRandomLengthString(24) +
                               kEndings[in.ConsumeIntegralInRange(0, 6)]);
    PictureNote note;
    note.width = in.ConsumeIntegralInRange(0, 9000);
    note.height = in.ConsumeIntegralInRange(0, 9000);
    note.caption = in.ConsumeRandomLengthString(40);
    note.date_taken = in.ConsumeRandomLengthString(30);
    note.duration_ms = in.ConsumeIntegralInRange<std::int64_t>(0, 400'000'000);
    note.needs_web_copy = in.ConsumeBool();
    album.notes.push_back(note);
    album.renditions.push_back(in.ConsumeIntegral<std::uint8_t>());
  }
  album.page.FileCount = count;
  const std::vector<std::string> pages = Pages(album);
  const std::vector<std::string> plain = Pages(Plain(album));
  Check(pages.size() == plain.size());
  for (std::size_t i = 0; i < pages.size(); ++i) Check(Markup(pages[i]) == Markup(plain[i]));
  return 0;
}
