// The album run on a terminal: the overwrite question, and everything the
// run tells, in lumenfold-cli's words on standard error.
#ifndef LUMENFOLD_CLI_TERMINAL_REPORTER_H_
#define LUMENFOLD_CLI_TERMINAL_REPORTER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "lumenfold/album_reporter.h"
#include "thumbnails/progress_line.h"

namespace lumenfold::cli {

class TerminalReporter final : public AlbumReporter {
 public:
  // `folder` (as typed) and `path` name the scanned folder and the page in
  // messages. Quiet: only failures and the question are said.
  TerminalReporter(bool quiet, std::string folder, std::string path);
  TerminalReporter(const TerminalReporter&) = delete;
  TerminalReporter& operator=(const TerminalReporter&) = delete;

  void ScanFailed(const Status& status) override;
  // Kept for the summary, or for the words on a folder with nothing to process.
  void Missed(const MissedPictures& missed) override;
  void DateRefused() override;
  void PageElsewhere() override;
  // Asks, but only a terminal can answer.
  bool ConfirmOverwrite(const std::string& path) override;
  // Failures and, unless quiet, what changed hands with the new page.
  void Report(const GenerateResult& result) override;
  void CaptionsUnread(const Status& status) override;
  void CaptionProblems(const std::string& path,
                       const std::vector<CaptionLineProblem>& problems) override;
  void Notice(const RenditionNotice& notice) override;
  void Progress(std::size_t done, std::size_t total) override;
  void ProgressEnd() override;
  bool StopRequested() override;
  void Stopped(const RenditionCounts& counts) override;
  // Unless quiet: the wait for the other run; the end of it always.
  void WaitingForOtherRun(const std::string& folder, std::chrono::milliseconds longest) override;
  void GaveUpWaiting(const Status& status) override;
  // Unless quiet: what the page's encoding does to its texts, and the summary.
  void Finished(const AlbumSummary& summary) override;
  // The albums of a tree: what is told names the album's folder as the
  // user would type it, below the top folder as typed.
  void AlbumBegins(const std::string& folder, const std::string& page_path) override;
  void TreeTooDeep(const std::string& folder) override;
  void AlbumLeftOut(const Status& status) override;
  // Unless quiet: the tree's summary.
  void TreeFinished(const TreeSummary& summary) override;

  // Test seams: where the question is read from and messages go.
  void SetStreams(std::FILE* in, std::FILE* err, bool interactive) {
    in_ = in;
    err_ = err;
    interactive_ = interactive;
  }

 private:
  void WarnAboutReplacedFile(const GenerateResult& result);
  void WarnAboutCharset(const PageCharset& charset);

  bool quiet_;
  std::string folder_;
  std::string path_;
  std::FILE* in_ = stdin;
  std::FILE* err_ = stderr;
  bool interactive_ = true;
  thumbs::ProgressLine progress_;
  bool progress_started_ = false;
  MissedPictures missed_;
  std::string top_folder_;  // The tree's top, as typed.
  std::string top_path_;    // As the run reaches it: the start of every album's folder.
  bool in_subfolder_ = false;
};

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_TERMINAL_REPORTER_H_
