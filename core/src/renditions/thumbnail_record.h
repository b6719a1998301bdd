// The record a thumbnail folder keeps of the files the program made in it,
// so that it replaces and removes those and never anything else; and the
// stamp that says what each was made from.
#ifndef LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_
#define LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_

#include <cstddef>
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

// The stamp of a note read from the picture as `picture` tells.
std::string NoteStamp(const FileStamp& picture);

// What a thumbnail of `recipe` made from the picture as `picture` tells.
std::string ThumbnailStamp(std::string_view recipe, const FileStamp& picture);

// Bytes that would break a line of the record, written as %XX.
std::string EscapeField(std::string_view field);
std::string UnescapeField(std::string_view field);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_THUMBNAIL_RECORD_H_
