// A picture's metadata blocks as anyone may write them: whatever the
// parsers meet, the caption is clean text and the date a real moment's
// form. The first byte says which block the rest is; seeds hold real blocks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_check.h"
#include "lumenfold/caption_text.h"
#include "names/utf8_text.h"
#include "picture_metadata.h"

using lumenfold::fuzz::Check;

namespace {

void CheckCaption(std::string_view caption) {
  Check(lumenfold::IsUtf8(caption) && caption.size() <= lumenfold::kCaptionMaxBytes);
  Check(caption == lumenfold::CleanCaption(caption));
}

// Whether `text` is `pattern`, where each '9' stands for a digit.
bool Fits(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

void CheckDate(std::string_view date) {
  Check(date.empty() || Fits(date, "9999-99-99T99:99:99") ||
        Fits(date, "9999-99-99T99:99:99+99:99") || Fits(date, "9999-99-99T99:99:99-99:99"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenfold::thumbs;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  MetadataBlocks blocks;
  std::string_view* const chosen[] = {&blocks.exif, &blocks.xmp, &blocks.iptc,
                                      &blocks.image_description};
  *chosen[data[0] % 4] = bytes;
  const PictureMetadata metadata = ReadPictureMetadata(blocks);
  CheckCaption(metadata.caption);
  CheckDate(metadata.date_taken);
  return 0;
}
