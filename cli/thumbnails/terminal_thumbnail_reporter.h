// What the thumbnails tell the user on the terminal, in lumenfold-cli's
// words, and how an interrupt reaches them.
#ifndef LUMENFOLD_CLI_THUMBNAILS_TERMINAL_THUMBNAIL_REPORTER_H_
#define LUMENFOLD_CLI_THUMBNAILS_TERMINAL_THUMBNAIL_REPORTER_H_

#include <cstdio>
#include <string>

#include "lumenfold/thumbnail_room.h"
#include "progress_line.h"

namespace lumenfold::thumbs {

// The words of one notice, without the program's prefix.
std::string NoticeText(const ThumbnailNotice& notice);

class TerminalThumbnailReporter final : public ThumbnailReporter {
 public:
  // Notices go to `err` unless `quiet`; the progress line too, and only on
  // a terminal.
  TerminalThumbnailReporter(std::FILE* err, bool quiet);
  TerminalThumbnailReporter(const TerminalThumbnailReporter&) = delete;
  TerminalThumbnailReporter& operator=(const TerminalThumbnailReporter&) = delete;

  void Notice(const ThumbnailNotice& notice) override;
  void Progress(std::size_t done, std::size_t total) override;
  void ProgressEnd() override;
  bool StopRequested() override;


 private:
  std::FILE* err_;
  bool quiet_;
  ProgressLine progress_;
  bool started_ = false;
};

// While it lives, SIGINT, SIGTERM and SIGHUP (unless the program ignores
// them) ask the thumbnails to stop rather than end the process at once, so
// that what was made is kept and recorded.
class StopOnSignal {
 public:
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  // Ends the process as the signal that asked to stop would have.
  [[noreturn]] static void EndAsSignalled();

 private:
  bool installed_[3] = {};
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_TERMINAL_THUMBNAIL_REPORTER_H_
