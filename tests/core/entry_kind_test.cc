/*
 * Tests for ClassifyEntry, which sorts a folder entry into an image, video, download, linked page
 * or skipped entry, given the entry's name, the page's own name and optionally a PictureSet. They
 * also cover BrowsersDisplay for image names and the PageColour and ColumnsFor tables. Each case
 * is a name and its expected kind, checked in a loop that prints the name when a check fails.
 */
#include "lumenfold/entry_kind.h"

#include <gtest/gtest.h>

#include "lumenfold/page_request.h"

namespace lumenfold {
namespace {

using enum EntryKind;

struct KindCase {
  const char* name;
  EntryKind kind;
};

// With no PictureSet, only all-lowercase or all-uppercase .jpg, .jpeg and .gif are images, so
// "photo.Jpg" is a download. The same rule makes .htm and .html linked pages. The last extension
// decides: "a.bak.jpg" is an image, while a .bak name in any case is skipped. ".gif" alone still
// counts as an image, and the empty name is a download because it differs from "DSC.htm".
TEST(ClassifyEntry, KindsByExactExtension) {
  const KindCase cases[] = {
      {"photo.jpg", ImageEntry},    {"photo.JPG", ImageEntry},    {"photo.jpeg", ImageEntry},
      {"photo.JPEG", ImageEntry},   {"anim.gif", ImageEntry},     {"anim.GIF", ImageEntry},
      {".gif", ImageEntry},         {"a.bak.jpg", ImageEntry},    {"photo.Jpg", DownloadEntry},
      {"photo.jPG", DownloadEntry}, {"photo.jpe", DownloadEntry}, {"photo.Gif", DownloadEntry},
      {"photo.png", DownloadEntry}, {"README", DownloadEntry},    {"x.", DownloadEntry},
      {"a.Bak", DownloadEntry},     {"page.Htm", DownloadEntry},  {"a:b.c\\d", DownloadEntry},
      {"b.htm", LinkedPageEntry},   {"b.HTM", LinkedPageEntry},   {"b.html", LinkedPageEntry},
      {"b.HTML", LinkedPageEntry},  {"dsc.htm", LinkedPageEntry}, {"a.jpg.bak", SkippedEntry},
      {"d.bak", SkippedEntry},      {"D.BAK", SkippedEntry},      {"DSC.htm", SkippedEntry},
      {"", DownloadEntry},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(ClassifyEntry(c.name, "DSC.htm"), c.kind) << c.name;
  }
}

// The page's own name is skipped before its extension is looked at, even when it has no extension
// or is empty.
TEST(ClassifyEntry, OwnPageIsSkippedWhateverItsExtension) {
  EXPECT_EQ(ClassifyEntry("me.jpg", "me.jpg"), SkippedEntry);
  EXPECT_EQ(ClassifyEntry("notes", "notes"), SkippedEntry);
  EXPECT_EQ(ClassifyEntry("", ""), SkippedEntry);
}

// Where photos are pictures, their extensions count in any case; pages,
// backups, the page itself and other files keep their kinds.
TEST(ClassifyEntry, PhotosAddTodaysPictureFormatsInAnyCase) {
  const struct {
    const char* name;
    EntryKind kind;
    bool displayed;
  } cases[] = {
      {"a.jpg", ImageEntry, true},     {"a.Jpg", ImageEntry, true},
      {"a.jpeg", ImageEntry, true},    {"a.gif", ImageEntry, true},
      {"a.png", ImageEntry, true},     {"a.PNG", ImageEntry, true},
      {"a.webp", ImageEntry, true},    {"a.avif", ImageEntry, true},
      {"IMG_1.HEIC", ImageEntry, false}, {"a.heif", ImageEntry, false},
      {"a.jxl", ImageEntry, false},    {"a.tif", ImageEntry, false},
      {"a.TiFF", ImageEntry, false},   {"a.heic.txt", DownloadEntry, true},
      {"heic", DownloadEntry, true},   {"a.bmp", DownloadEntry, true},
      {"a.png.bak", SkippedEntry, true}, {"b.html", LinkedPageEntry, true},
      {"DSC.htm", SkippedEntry, true},
      // Videos: the photo album's alone, by any case of their extensions.
      {"clip.mp4", VideoEntry, true},  {"IMG_2.MOV", VideoEntry, true},
      {"a.M4v", VideoEntry, true},     {"a.webm", VideoEntry, true},
      {"a.mkv", VideoEntry, true},     {"a.3GP", VideoEntry, true},
      {"a.mov.bak", SkippedEntry, true}, {"a.mp4.txt", DownloadEntry, true},
      {"mp4", DownloadEntry, true},
  };
  // BrowsersDisplay is checked only for image cases; HEIC, HEIF, JPEG XL and TIFF are images that
  // browsers are expected not to display.
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyEntry(c.name, "DSC.htm", PictureSet::kPhotos), c.kind) << c.name;
    if (c.kind == ImageEntry) {
      EXPECT_EQ(BrowsersDisplay(c.name), c.displayed) << c.name;
    }
  }
  // The own-page rule still wins under kPhotos, and kJpegGif matches the default call, which also
  // leaves videos as downloads.
  EXPECT_EQ(ClassifyEntry("a.heic", "a.heic", PictureSet::kPhotos), SkippedEntry);
  EXPECT_EQ(ClassifyEntry("a.png", "DSC.htm", PictureSet::kJpegGif), DownloadEntry);
  EXPECT_EQ(ClassifyEntry("a.mp4", "DSC.htm", PictureSet::kJpegGif), DownloadEntry);
  EXPECT_EQ(ClassifyEntry("a.MOV", "DSC.htm"), DownloadEntry);
}

// Indexes 0 to 6 have colours of their own, and the columns go 1, 2, 3, then stay at 4. Any index
// outside 0 to 6, including -1, 7 and INT32_MIN, falls back to "#D0D0D0" with 4 columns.
TEST(PageRequestTables, ColourAndLayoutFallBackToTheirDefaultRow) {
  const struct {
    int index;
    const char* colour;
    int columns;
  } cases[] = {
      {-1, "#D0D0D0", 4}, {0, "#FFFFFF", 1}, {1, "#D0FFFF", 2},         {2, "#FFD0FF", 3},
      {3, "#FFFFD0", 4},  {4, "#FFD0D0", 4}, {5, "#D0FFD0", 4},         {6, "#D0D0FF", 4},
      {7, "#D0D0D0", 4},  {8, "#D0D0D0", 4}, {INT32_MIN, "#D0D0D0", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PageColour(c.index), c.colour) << c.index;
    EXPECT_EQ(ColumnsFor(c.index), c.columns) << c.index;
  }
}

}  // namespace
}  // namespace lumenfold
