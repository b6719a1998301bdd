// The parts of --thumbnails that need no picture.
#include <gtest/gtest.h>

#include "progress_line.h"
#include "thumbnail_manifest.h"
#include "thumbnail_spec.h"

namespace lumenfold::thumbs {
namespace {

TEST(ThumbnailSpec, BoxColourAndFormatFollowThePage) {
  PageRequest page;
  page.SizeIndex = 1;
  page.ColourIndex = 1;  // #D0FFFF
  ThumbnailSpec spec = SpecFor(page);
  EXPECT_EQ(spec.width, 512);
  EXPECT_EQ(spec.height, 384);
  EXPECT_EQ(spec.background, (std::array<double, 3>{208, 255, 255}));
  EXPECT_EQ(spec.Suffix(), ".jpg");
  page.Wallpaper = "paper.gif";
  page.SizeIndex = 9;  // Falls back to four a row.
  spec = SpecFor(page);
  EXPECT_EQ(spec.width, 256);
  EXPECT_EQ(spec.height, 192);
  EXPECT_EQ(spec.Suffix(), ".webp");
}

TEST(ThumbnailSpec, FolderAndFileNames) {
  EXPECT_EQ(ThumbnailFolderName("/p/DSC.htm"), "DSC_thumbs");
  EXPECT_EQ(ThumbnailFolderName("my.album.html"), "my.album_thumbs");
  const ThumbnailSpec spec;
  EXPECT_EQ(ThumbnailFileName("IMG_1.JPG", spec), "IMG_1.JPG.jpg");
  // Too long for a file name with the suffix, or hidden like the manifest:
  // a name from the hash, different for different pictures.
  const std::string a = ThumbnailFileName(std::string(250, 'a') + ".jpg", spec);
  const std::string b = ThumbnailFileName(std::string(250, 'b') + ".jpg", spec);
  EXPECT_LT(a.size(), 30U);
  EXPECT_NE(a, b);
  EXPECT_NE(ThumbnailFileName(".x.jpg", spec)[0], '.');
}

TEST(ThumbnailManifest, FieldsSurviveAnyByte) {
  std::string every;
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string escaped = EscapeField(every);
  EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos);
  EXPECT_EQ(UnescapeField(escaped), every);
}

TEST(ProgressText, CountsRateAndTimeLeft) {
  EXPECT_EQ(ProgressText(0, 50, 0.0), "thumbnails 0/50");
  EXPECT_EQ(ProgressText(10, 50, 2.0), "thumbnails 10/50  5.0 pictures/s  8 s left");
  EXPECT_EQ(ProgressText(10, 1000, 1.0), "thumbnails 10/1000  10.0 pictures/s  1:39 left");
}

}  // namespace
}  // namespace lumenfold::thumbs
