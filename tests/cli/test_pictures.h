// Pictures the thumbnail tests make with libvips.
#ifndef LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_
#define LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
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

inline const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
inline const Rgb kYellowPage{255, 255, 208}, kCyanPage{208, 255, 255};

// A landscape picture, 400x200, red, green, blue and white from top left to
// bottom right: every way of turning or mirroring it looks different.
inline vips::VImage Quadrants() {
  using vips::VImage;
  const VImage top = Solid(200, 100, kRed).join(Solid(200, 100, kGreen), VIPS_DIRECTION_HORIZONTAL);
  const VImage bottom =
      Solid(200, 100, kBlue).join(Solid(200, 100, kWhite), VIPS_DIRECTION_HORIZONTAL);
  return top.join(bottom, VIPS_DIRECTION_VERTICAL);
}

// How a camera stores the upright picture `u` under each EXIF orientation.
inline vips::VImage StoredAs(const vips::VImage& u, int orientation) {
  switch (orientation) {
    case 2:
      return u.flip(VIPS_DIRECTION_HORIZONTAL);
    case 3:
      return u.rot(VIPS_ANGLE_D180);
    case 4:
      return u.flip(VIPS_DIRECTION_VERTICAL);
    case 5:
      return u.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
    case 6:
      return u.rot(VIPS_ANGLE_D270);
    case 7:
      return u.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
    case 8:
      return u.rot(VIPS_ANGLE_D90);
    default:
      return u;
  }
}

inline void SaveJpeg(vips::VImage image, const std::string& path, int orientation = 1) {
  image = image.copy();
  image.set("orientation", orientation);
  image.jpegsave(path.c_str(), vips::VImage::option()->set("Q", 95));
}

inline Rgb PixelAt(const vips::VImage& image, int x, int y) {
  const std::vector<double> p = image.getpoint(x, y);
  return {static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2])};
}

// Lossy coding moves colours a little; a few steps either way are the same colour.
inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > 24)
      return ::testing::AssertionFailure()
             << "(" << got[0] << "," << got[1] << "," << got[2] << ") is not near (" << want[0]
             << "," << want[1] << "," << want[2] << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_TEST_PICTURES_H_
