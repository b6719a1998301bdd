// What --thumbnails shows on the terminal.
#include <gtest/gtest.h>

#include "progress_line.h"

namespace lumenfold::thumbs {
namespace {

TEST(ProgressText, CountsRateAndTimeLeft) {
  EXPECT_EQ(ProgressText(0, 50, 0.0), "thumbnails 0/50");
  EXPECT_EQ(ProgressText(10, 50, 2.0), "thumbnails 10/50  5.0 pictures/s  8 s left");
  EXPECT_EQ(ProgressText(10, 1000, 1.0), "thumbnails 10/1000  10.0 pictures/s  1:39 left");
}

}  // namespace
}  // namespace lumenfold::thumbs
