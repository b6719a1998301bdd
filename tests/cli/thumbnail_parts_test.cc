// What --thumbnails decides without a picture.
#include <gtest/gtest.h>

#include "progress_line.h"
#include "thumbnail_manifest.h"
#include "thumbnail_style.h"

namespace lumenfold::thumbs {
namespace {

TEST(ThumbnailStyle, BoxColourAndFormatFollowThePage) {
  PageRequest page;
  page.SizeIndex = 1;
  page.ColourIndex = 1;  // #D0FFFF
  ThumbnailStyle style = StyleFor(page);
  EXPECT_EQ(style.width, 512);
  EXPECT_EQ(style.height, 384);
  EXPECT_EQ(style.background, (std::array<double, 3>{208, 255, 255}));
  EXPECT_EQ(style.Suffix(), ".jpg");
  page.Wallpaper = "paper.gif";
  page.SizeIndex = 9;  // Falls back to four a row.
  style = StyleFor(page);
  EXPECT_EQ(style.width, 256);
  EXPECT_EQ(style.height, 192);
  EXPECT_EQ(style.Suffix(), ".webp");
}

TEST(ThumbnailStyle, FolderAndFileNames) {
  EXPECT_EQ(ThumbnailFolderName("/p/DSC.htm"), "DSC_thumbs");
  EXPECT_EQ(ThumbnailFolderName("my.album.html"), "my.album_thumbs");
  const ThumbnailStyle style;
  EXPECT_EQ(ThumbnailFileName("IMG_1.JPG", style), "IMG_1.JPG.jpg");
  // Too long for a file name with the suffix, or hidden like the manifest:
  // a name from the hash, different for different pictures.
  const std::string a = ThumbnailFileName(std::string(250, 'a') + ".jpg", style);
  const std::string b = ThumbnailFileName(std::string(250, 'b') + ".jpg", style);
  EXPECT_LT(a.size(), 30U);
  EXPECT_NE(a, b);
  EXPECT_NE(ThumbnailFileName(".x.jpg", style)[0], '.');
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
