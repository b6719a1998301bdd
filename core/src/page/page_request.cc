/*
 * Maps a request's colour and size indices to the page background colour, the number of table
 * columns and the pixel box each thumbnail gets.
 */
#include "lumenfold/page_request.h"

#include <array>

namespace lumenfold {
namespace {

constexpr std::array<std::string_view, kColourCount> kPageColours = {
    "#FFFFFF", "#D0FFFF", "#FFD0FF", "#FFFFD0", "#FFD0D0", "#D0FFD0", "#D0D0FF", "#D0D0D0",
};

}  // namespace

std::string_view PageColour(std::int32_t colour_index) {
  // An index out of range, such as -1 or kColourCount, falls back to the table's last colour
  // rather than failing.
  if (colour_index < 0 || colour_index >= kColourCount) return kPageColours.back();
  return kPageColours[static_cast<std::size_t>(colour_index)];
}

// Sizes 0, 1 and 2 give one, two and three columns; any other value, negative ones included, gives
// four.
int ColumnsFor(std::int32_t size_index) {
  switch (size_index) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    default:
      return 4;
  }
}

// Two columns give 256 by 192 and three give 160 by 120; one, four and any other count give 128 by
// 96.
ThumbnailBox ThumbnailBoxFor(int columns) {
  switch (columns) {
    case 2:
      return {256, 192};
    case 3:
      return {160, 120};
    default:
      return {128, 96};
  }
}

}  // namespace lumenfold
