// What the photo album tells of a picture besides its name, read once from
// the picture and kept in the renditions' record until the picture changes.
#ifndef LUMENFOLD_PICTURE_NOTE_H_
#define LUMENFOLD_PICTURE_NOTE_H_

#include <cstdint>
#include <string>

namespace lumenfold {

struct PictureNote {
  // The picture's size as it is shown, upright; 0 when unknown.
  int width = 0;
  int height = 0;
  // Clean text: one paragraph of UTF-8, no control character; "" when none.
  std::string caption;
  // "YYYY-MM-DDTHH:MM:SS", with "+HH:MM" or "-HH:MM" when the camera said
  // which zone; "" when unknown.
  std::string date_taken;

  // A video's: its length in milliseconds (0 for a picture, or when
  // unknown), and whether browsers cannot play the file as it is, its
  // container and codecs being what they are, so that the page links a copy
  // made for the web instead.
  std::int64_t duration_ms = 0;
  bool needs_web_copy = false;
  int LongSide() const { return width > height ? width : height; }
  bool operator==(const PictureNote&) const = default;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_PICTURE_NOTE_H_
