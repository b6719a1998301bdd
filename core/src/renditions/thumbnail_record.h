// The record a thumbnail folder keeps of the files the program made in it,
// so that it replaces and removes those and never anything else; and the
// stamp that says what each was made from.
#ifndef LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_
#define LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "lumenfold/file_names.h"
#include "lumenfold/file_system.h"
#include "lumenfold/picture_note.h"

namespace lumenfold {

// A record is read only up to this size: one line a picture is far less.
inline constexpr std::size_t kRecordLimit = 16 * 1024 * 1024;

// A stamp no made thumbnail has: the file is claimed but not yet made whole.
inline constexpr char kPendingStamp[] = "-";

// Thumbnail file name to the stamp of the picture and recipe it was made
// from (kPendingStamp while it is being made).
using ThumbnailRecord = std::map<std::string, std::string>;

// What was read of a picture, and from which state of it (NoteStamp).
struct RecordedNote {
  std::string stamp;
  PictureNote note;
  bool operator==(const RecordedNote&) const = default;
};

// Picture name to what was read of it.
using RecordedNotes = std::map<std::string, RecordedNote>;

// The record in `bytes`; nothing from a text that is not a record. Lines
// that name no thumbnail file (IsThumbnailFileName) and are no picture's
// note are left out and counted in `*ignored`. The notes go to `*notes`
// when it is given.
ThumbnailRecord ParseThumbnailRecord(std::string_view bytes, std::size_t* ignored,
                                     RecordedNotes* notes = nullptr);

// The text that ParseThumbnailRecord reads back as `record` and `notes`.
std::string ThumbnailRecordText(const ThumbnailRecord& record, const RecordedNotes& notes = {});

// How much keeping a line of the record is worth, when not all fit.
enum class RecordWorth {
  kNothing,  // An entry of a file that is not there: forged, or long gone.
  kLittle,   // An entry of a file this run neither keeps nor makes.
  kNote,     // What was read of a picture: read again when left out.
  kOwn,      // An entry of a file this run keeps or makes.
};

// ThumbnailRecordText(), in at most `limit` bytes, so that the reader,
// which takes no more, still knows what the folder holds: when the whole
// is larger, lines are left out, the least worth first (`worth` of an
// entry's file), and counted in `*left_out`.
std::string FittedRecordText(const ThumbnailRecord& record, const RecordedNotes& notes,
                             std::size_t limit,
                             const std::function<RecordWorth(const std::string& file)>& worth,
                             std::size_t* left_out);

// The record's line for the album's page itself: a note under a name no
// picture has (no bare name holds a '/'), whose stamp (PageFileStamp) is
// that of the page as the program last wrote it, so that only that file is
// ever removed as the program's. Older programs take it for the note of a
// picture that is gone, and drop it.
inline constexpr char kPageNoteName[] = "/";

// The stamp of the page file as `page` tells.
std::string PageFileStamp(const FileStamp& page);

// The stamp of a note read from the picture as `picture` tells.
std::string NoteStamp(const FileStamp& picture);

// What a thumbnail of `recipe` made from the picture as `picture` tells.
std::string ThumbnailStamp(std::string_view recipe, const FileStamp& picture);

// Bytes that would break a line of the record, written as %XX.
std::string EscapeField(std::string_view field);
std::string UnescapeField(std::string_view field);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_
