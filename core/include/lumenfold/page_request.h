// Everything the page writer needs besides the open page stream.
#ifndef LUMENFOLD_PAGE_REQUEST_H_
#define LUMENFOLD_PAGE_REQUEST_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/entry_kind.h"

namespace lumenfold {

// A subfolder's own album, as a cell of its parent's photo album.
// Addresses are relative to the parent's page, as its links are written.
struct SubalbumCell {
  std::string name;         // The subfolder's name, as the folder holds it.
  std::string page;         // Its page: "day 2/DSC.htm".
  std::string cover;        // Its cover's thumbnail; empty when it has none.
  std::string small_cover;  // The same at half the size, where there is one.
  // What it holds in all, its subfolders' too.
  std::int64_t pictures = 0;
  std::int64_t videos = 0;
  // When the first and the last of them were taken, as their notes say
  // ("2024-05-01T10:00:00"); empty when none says.
  std::string first_taken;
  std::string last_taken;
};

// A page above this one on the way from the top album.
struct AlbumCrumb {
  std::string name;  // Its folder's name.
  std::string page;  // Its page, relative to this one: "../../DSC.htm".
};

// Texts are byte strings taken unchanged from where they were typed; a text
// is empty only when it holds no bytes. Names are bare file names as the
// folder holds them.
struct PageRequest {
  std::vector<std::string> Names;
  std::int32_t FileCount = 0;  // Entries 0 .. FileCount-1 of Names are walked.
  std::string Title;
  std::string UpperComment;
  std::string LowerComment;
  std::string Wallpaper;
  std::string OutputName;  // Bare name of the page file; never listed.
  std::int32_t ColourIndex = 3;
  std::int32_t SizeIndex = 3;
  bool AlwaysRule = false;
  bool Spacious = false;
  bool HideNames = false;
  bool StampDate = false;
  // Thumbnails below the first row load as they come into view, so that a
  // long album does not fetch what nobody has scrolled to.
  bool LazyThumbnails = false;
  // Which names are pictures.
  PictureSet Pictures = PictureSet::kJpegGif;
  // The photo album: a page made for phones and desktops alike, each of its
  // pictures opening a page of its own, with the others a swipe away. The
  // fields above choose what it shows, as they do for the table.
  bool PhotoAlbum = false;
  // The photo album's language, as a BCP 47 tag ("en", "ja-JP").
  std::string Language = "en";
  // The photo album's pictures by the date they were taken, those without
  // one after them; otherwise in the list's order.
  bool OrderByDate = false;
  // Captions a person wrote for the photo album's pictures, by name: they
  // stand before what the pictures' metadata says.
  std::map<std::string, std::string, std::less<>> Captions;
  // The photo album's title when none is typed: its folder's name, as the
  // folder holds it.
  std::string AlbumName;
  // An album of a whole tree of folders: the photo album's subfolders'
  // albums, shown before its pictures, and the way to it from the top
  // album, the top first (none on the top page).
  std::vector<SubalbumCell> Subalbums;
  std::vector<AlbumCrumb> Breadcrumb;
};

inline constexpr int kColourCount = 8;

// The BGCOLOR value for a colour index; grey for 7 and for anything outside 0-6.
std::string_view PageColour(std::int32_t colour_index);

// The layout code: 1 (pictures at their own size) or 2, 3, 4 thumbnails a row.
// 0 gives 1, 1 gives 2, 2 gives 3, anything else 4.
int ColumnsFor(std::int32_t size_index);

// The box, in pixels, that a thumbnail layout draws each picture in.
struct ThumbnailBox {
  int width;
  int height;
};

// The box for Columns 2 (256 x 192), 3 (160 x 120) or 4 (128 x 96); anything
// else gives that of 4.
ThumbnailBox ThumbnailBoxFor(int columns);

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_REQUEST_H_
