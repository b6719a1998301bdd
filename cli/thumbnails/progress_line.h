// One line on a terminal that tells how far the thumbnails are.
#ifndef LUMENFOLD_CLI_THUMBNAILS_PROGRESS_LINE_H_
#define LUMENFOLD_CLI_THUMBNAILS_PROGRESS_LINE_H_

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace lumenfold::thumbs {

// The text of the line: done/total, pictures per second and time left (the
// last two once there is a rate to tell).
std::string ProgressText(std::size_t done, std::size_t total, double seconds);

// `text` cut to fit on one line of a terminal `columns` wide, never
// wrapped: the last column stays free, as a character there leaves the
// cursor waiting to wrap. Wide characters take two columns, and none is cut
// in two. With 0 columns (not known) it is left whole.
std::string FitToColumns(std::string_view text, int columns);

class ProgressLine {
 public:
  // Shows nothing unless `enabled` (a terminal, and not asked to be quiet).
  ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  void Start(std::size_t total);
  // Rewrites the line in place, cut to the terminal's width as it is now.
  void Show(std::size_t done);
  // Removes the line, leaving the cursor where it began.
  void Clear();

 private:
  std::FILE* out_;
  bool enabled_;
  bool shown_ = false;
  std::size_t total_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_PROGRESS_LINE_H_
