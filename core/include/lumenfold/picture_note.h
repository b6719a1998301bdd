// What the photo album tells of a picture besides its name, read once from
// the picture and kept in the renditions' record until the picture changes.
#ifndef LUMENFOLD_PICTURE_NOTE_H_
#define LUMENFOLD_PICTURE_NOTE_H_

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

  int LongSide() const { return width > height ? width : height; }
  bool operator==(const PictureNote&) const = default;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_PICTURE_NOTE_H_
