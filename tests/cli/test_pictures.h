// Pictures the thumbnail tests make with libvips.
#ifndef LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_
#define LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_

#include <array>
#include <vector>
#include <vips/vips8>

namespace lumenfold::test {

using Rgb = std::array<int, 3>;

// A picture of one colour, in sRGB.
inline vips::VImage Solid(int width, int height, const Rgb& colour) {
  using vips::VImage;
  return (VImage::black(width, height, VImage::option()->set("bands", 3)) +
          std::vector<double>{static_cast<double>(colour[0]), static_cast<double>(colour[1]),
                              static_cast<double>(colour[2])})
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_
