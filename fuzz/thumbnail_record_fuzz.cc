// The thumbnail record's reader on any bytes, as a folder's owner may write
// them: every entry it keeps is a bare, visible name of the folder, and what
// it keeps (the pictures' and videos' notes too) reads back the same once
// written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "renditions/thumbnail_record.h"
#include "fuzz_check.h"

using lumenfold::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenfold;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t ignored = 0;
  RecordedNotes notes;
  const ThumbnailRecord record = ParseThumbnailRecord(bytes, &ignored, &notes);
  for (const auto& [file, stamp] : record) {
    Check(IsThumbnailFileName(file));
    Check(file.find('/') == std::string::npos && file[0] != '.');
  }
  std::size_t again_ignored = 0;
  RecordedNotes notes_again;
  Check(ParseThumbnailRecord(ThumbnailRecordText(record, notes), &again_ignored, &notes_again) ==
        record);
  Check(notes_again == notes);
  Check(again_ignored == 0);
  return 0;
}
