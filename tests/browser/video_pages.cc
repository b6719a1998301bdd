// Writes a photo album with videos as the renditions leave it, without the
// image library: the album page and the view pages of a video that plays as
// it is, one that plays from its web copy and a picture, with the sample
// picture POSTER standing in for every poster and thumbnail. The browser
// test audits those pages before any clip is made.
//
// Usage: video_pages POSTER FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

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

bool Save(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: video_pages POSTER FOLDER\n";
    return 2;
  }
  const std::filesystem::path poster = argv[1];
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder / "DSC_thumbs");

  PageRequest page;
  page.PhotoAlbum = true;
  page.Pictures = lumenfold::PictureSet::kPhotos;
  page.OutputName = "DSC.htm";
  page.AlbumName = "Trip";
  page.Names = {"beach.jpg", "clip one.mp4", "IMG_1.MOV", "broken.3gp"};
  page.FileCount = static_cast<std::int32_t>(page.Names.size());
  const PictureNote notes[] = {{640, 480, "The beach", "2024-05-01T10:00:00+02:00"},
                               {1920, 1080, "", "2024-05-01T10:05:00+02:00", 2000, false},
                               {1080, 1920, "Waves", "", 3909000, true},
                               {}};
  PageEntries entries = lumenfold::ListEntries(page);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    entries[i].note = notes[i];
    const std::string name(entries[i].name);
    const auto give = [&](RenditionKind kind, const std::string& suffix) {
      entries[i].renditions[static_cast<std::size_t>(kind)] = "DSC_thumbs/" + name + suffix;
    };
    give(RenditionKind::kThumbnail, ".jpg");
    give(RenditionKind::kSmallThumbnail, ".1x.jpg");
    give(RenditionKind::kViewPage, ".html");
    if (entries[i].kind == lumenfold::EntryKind::VideoEntry)
      give(RenditionKind::kScreen, ".1280.jpg");
    if (notes[i].needs_web_copy) give(RenditionKind::kWebCopy, ".web.mp4");
    for (const char* suffix : {".jpg", ".1x.jpg", ".1280.jpg"})
      std::filesystem::copy_file(poster, folder / "DSC_thumbs" / (name + suffix),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  std::string album;
  {
    lumenfold::StringSink sink(&album);
    lumenfold::PageStream out(sink);
    lumenfold::WritePage(out, page, entries, lumenfold::FixedDate("2024-06-01"));
    out.Flush();
  }
  bool saved = Save(folder / "DSC.htm", album);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    saved = saved && Save(folder / "DSC_thumbs" / (std::string(entries[i].name) + ".html"),
                          lumenfold::ViewPageText(page, entries, i, "DSC_thumbs/"));
  if (!saved) std::cerr << "video_pages: cannot write " << folder << "\n";
  return saved ? 0 : 1;
}
