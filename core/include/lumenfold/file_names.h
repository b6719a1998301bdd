// Every name of a file the program makes, built, and where it must be told
// apart from others' files read back, in this one place: the page, the
// folder of its renditions and their files, the record of what was made,
// and the hidden names files have while they are written.
#ifndef LUMENFOLD_FILE_NAMES_H_
#define LUMENFOLD_FILE_NAMES_H_

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumenfold/rendition_kind.h"

namespace lumenfold {

// The page's name when none is chosen: the window's first proposal and the
// command line's default.
inline constexpr std::string_view kDefaultPageName = "DSC.htm";

// The save dialog's filters that decide the page's extension: kHtmlSaveFilter
// ("*.html") gives ".html"; kHtmSaveFilter, like every other filter, ".htm".
inline constexpr int kHtmSaveFilter = 1;
inline constexpr int kHtmlSaveFilter = 2;

// The chosen name with its extension replaced by (or, lacking one, given)
// the filter's: ".html" for kHtmlSaveFilter, ".htm" for any other. With
// filter 1, "my.album" gives "my.htm"; a dot in a folder name is no
// extension.
std::string OutputPathFor(std::string_view chosen, int filter_index);

// The folder beside the page that holds its renditions, named after the
// page so that two pages never share one: "DSC_thumbs" for "DSC.htm", and
// "DSC_thumbs_html" for "DSC.html" (no name of the first form ends so).
std::string ThumbnailFolderName(std::string_view page_path);

// What a rendition's file name ends in: a thumbnail's tells its format, the
// others' their kind as well. A thumbnail's picture would have to end in
// ".view", ".1280", ".2560" or ".1x" to end like another kind, and no
// picture's name does; a view page's ends in ".html" and a video's web copy
// in ".mp4", which no thumbnail's does.
inline constexpr std::string_view kJpegThumbnailSuffix = ".jpg";
inline constexpr std::string_view kWebpThumbnailSuffix = ".webp";
inline constexpr std::string_view kViewCopySuffix = ".view.jpg";
inline constexpr std::string_view kSmallJpegThumbnailSuffix = ".1x.jpg";
inline constexpr std::string_view kSmallWebpThumbnailSuffix = ".1x.webp";
inline constexpr std::string_view kScreenSuffix = ".1280.jpg";
inline constexpr std::string_view kLargeScreenSuffix = ".2560.jpg";
inline constexpr std::string_view kViewPageSuffix = ".html";
inline constexpr std::string_view kWebCopySuffix = ".web.mp4";

// The rendition's file name in that folder: the picture's name with
// `suffix` added, so that every picture keeps its own and a person can tell
// which is which; a name that could not be a file (too long, or hidden)
// gets one made from its hash instead. Never hidden, never with a '/'.
std::string RenditionFileName(std::string_view picture, std::string_view suffix);

// The kind of the rendition file `file` (a name RenditionFileName made).
RenditionKind RenditionKindOf(std::string_view file);

// The record of the renditions a folder holds, in that folder. It begins
// with a dot, and no rendition's name does.
inline constexpr char kRecordName[] = ".lumenfold-thumbs";

// The file that two runs on one folder of renditions lock to take turns,
// in that folder. Hidden, and unlike any temporary file's name.
inline constexpr char kLockName[] = ".lumenfold.lock";

// Whether `name` may be a rendition of the folder: a bare name, not hidden
// (so neither the record, nor a temporary file, nor "." or ".."), that a
// file may have.
bool IsThumbnailFileName(std::string_view name);

// Who made a temporary file: the machine's name, as its bytes, and the
// process there.
struct TempFileOwner {
  std::string host;
  pid_t pid = 0;

  bool operator==(const TempFileOwner&) const = default;
};

// ".lumenfold-HOST-PID-UNIQUE.tmp", the name a file has while it is written:
// hidden, so that no folder scan lists it, and short whatever the real name
// is. HOST keeps ASCII letters, digits, '.', '_' and '-' and writes every
// other byte as '%' and two upper-case hex digits; `unique` tells the files
// of one owner apart. The name tells which machine and process made it, so
// that a later run can tell a file left by a killed run from one that
// another run is still writing.
// REQUIRES: owner.pid > 0.
std::string TempFileName(const TempFileOwner& owner, std::uint64_t unique);

// The owner of a name TempFileName() made; nothing for any other name, so
// that no file of anyone else's is ever taken for a temporary file.
std::optional<TempFileOwner> ParseTempFileName(std::string_view name);

}  // namespace lumenfold

#endif  // LUMENFOLD_FILE_NAMES_H_
