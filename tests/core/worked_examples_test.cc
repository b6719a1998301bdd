// Whole pages compared byte for byte with files written out by hand, line by
// line, for a few small albums (tests/data), independently of the writer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::RenderPage;
using test::RequestWith;

// Opens the fixture in binary mode so line endings reach the byte-for-byte comparison unchanged. A
// missing file fails the test here and returns an empty string, so the page comparison fails too.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(LUMENFOLD_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty album with only the colour and size indices set gives the smallest page the writer can
// produce.
TEST(WorkedExamples, SmallestFrame) {
  PageRequest request = RequestWith({});
  request.ColourIndex = 3;
  request.SizeIndex = 3;
  EXPECT_EQ(RenderPage(request), ReadFixture("frame_smallest.html"));
}

TEST(WorkedExamples, FullestFrame) {
  PageRequest request = RequestWith({});
  request.Title = "Trip";
  request.UpperComment = "Day one";
  request.LowerComment = "Taken by me";
  request.Wallpaper = "back.gif";
  request.ColourIndex = 0;
  request.AlwaysRule = true;
  request.StampDate = true;
  request.SizeIndex = 0;
  // A fixed date text goes to RenderPage because StampDate is on, so the expected page is the same
  // on every run.
  EXPECT_EQ(RenderPage(request, "12/11/26"), ReadFixture("frame_fullest.html"));
}

TEST(WorkedExamples, FullSizePage) {
  // The names mix an image with .htm, .zip and .bak files. The fixture shows which of them the
  // full-size page lists.
  PageRequest request = RequestWith({"a.jpg", "b.htm", "c.zip", "d.bak", "DSC.htm"});
  request.Title = "Trip";
  request.ColourIndex = 3;
  request.SizeIndex = 0;
  request.Spacious = true;
  EXPECT_EQ(RenderPage(request), ReadFixture("full_size_page.html"));
}

TEST(WorkedExamples, ThumbnailPage) {
  // Adds a GIF and an upper-case .JPG next to the kinds above, so the thumbnail page's choice of
  // names covers both cases.
  PageRequest request =
      RequestWith({"a.jpg", "b.gif", "c.htm", "d.bak", "DSC.htm", "e.zip", "f.JPG"});
  request.ColourIndex = 1;
  request.SizeIndex = 2;
  EXPECT_EQ(RenderPage(request), ReadFixture("thumbnail_page.html"));
}

}  // namespace
}  // namespace lumenfold
