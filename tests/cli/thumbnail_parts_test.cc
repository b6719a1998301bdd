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

// Never as wide as the terminal, so never wrapped.
TEST(ProgressText, FitsTheTerminalLeavingTheLastColumnFree) {
  const std::string text = "thumbnails 10/50  5.0 pictures/s  8 s left";  // 42 columns.
  const struct {
    int columns;
    std::string shown;
  } cases[] = {
      {0, text},  // Width unknown: whole.
      {80, text},
      {43, text},
      {42, text.substr(0, 41)},
      {20, "thumbnails 10/50  5"},
      {2, "t"},
      {1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToColumns(text, c.columns), c.shown) << c.columns;
}

}  // namespace
}  // namespace lumenfold::thumbs
