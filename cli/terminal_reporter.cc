#include "terminal_reporter.h"

#include <unistd.h>

#include <cstdlib>

#include "cli_messages.h"
#include "lumenfold/stop_signals.h"
#include "lumenfold/system_date.h"
#include "run_summary.h"
#include "thumbnails/notice_text.h"

namespace lumenfold::cli {
namespace {

bool IsYes(const std::string& answer) {
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

std::string ReadLine(std::FILE* in) {
  std::string line;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

TerminalReporter::TerminalReporter(bool quiet, std::string folder, std::string path)
    : quiet_(quiet),
      folder_(std::move(folder)),
      path_(std::move(path)),
      progress_(stderr, !quiet && isatty(fileno(stderr))) {}

// A folder that was read only in part would give a page, or a list, of a
// fraction of its pictures that looks whole: nothing is written then.
void TerminalReporter::ScanFailed(const Status& status) {
  if (status.op() == Status::Op::kReadFolder) {
    PrintMessage(err_, "reading " + folder_ + " failed part way: " + status.reason() +
                           "; nothing was written");
  } else {
    PrintMessage(err_, "cannot read " + folder_ + ": " + status.reason());
  }
}

void TerminalReporter::Missed(const MissedPictures& missed) { missed_ = missed; }

void TerminalReporter::DateRefused() {
  const char* value = std::getenv(kSourceDateEpoch);
  PrintMessage(err_, std::string("--stamp-date: ") + kSourceDateEpoch + " \"" +
                         (value != nullptr ? value : "") +
                         "\" is not a whole number of seconds giving a year from 1970 to 9999");
}

// Said before anything is written, and before any question, so that the
// answer knows.
void TerminalReporter::PageElsewhere() {
  if (quiet_) return;
  PrintWarning(err_, "the page " + path_ + " is outside " + folder_ +
                         ": its links name files of the page's own folder, so they miss the "
                         "pictures of " +
                         folder_);
}

bool TerminalReporter::ConfirmOverwrite(const std::string& path) {
  if (!interactive_ || !isatty(fileno(in_))) {
    PrintMessage(err_, path + " exists; kept it (use --yes to replace it)");
    return false;
  }
  PrintQuestion(err_, path + " exists. Overwrite it? [y/N]");
  if (IsYes(ReadLine(in_))) return true;
  PrintMessage(err_, "kept " + path);
  return false;
}

void TerminalReporter::Report(const GenerateResult& result) {
  switch (result.outcome) {
    case GenerateOutcome::kNothingToProcess:
      PrintMessage(err_, NothingToProcessText(folder_, missed_));
      break;
    case GenerateOutcome::kDeclined:
      break;
    case GenerateOutcome::kOpenError:
      PrintMessage(err_, "cannot write " + path_ + ": " + result.status.reason());
      break;
    case GenerateOutcome::kWriteError:
      PrintMessage(err_, "writing " + path_ + " failed: " + result.status.reason() +
                             "; no page was replaced");
      break;
    case GenerateOutcome::kDone:
      if (quiet_) break;
      WarnAboutReplacedFile(result);
      if (!result.folder_sync.ok()) {
        PrintWarning(err_,
                     "syncing the folder of " + path_ + " failed: " + result.folder_sync.reason());
      }
      break;
  }
}

// The page is a new file: other names of the old one still show the old
// page, and a file the user could write but not give away is now theirs.
void TerminalReporter::WarnAboutReplacedFile(const GenerateResult& result) {
  std::string what;
  if (result.other_links > 0) {
    what = std::to_string(result.other_links) +
           (result.other_links == 1 ? " other hard link keeps" : " other hard links keep") +
           " the old page";
  }
  if (result.owner_lost) {
    if (!what.empty()) what += "; ";
    what += "its owner and group could not be kept";
  }
  if (what.empty()) return;
  PrintWarning(err_, "replaced " + path_ + ": " + what);
}

void TerminalReporter::CaptionsUnread(const Status& status) {
  std::string why = status.path() + ": " + status.reason();
  if (status.op() == Status::Op::kTooLarge) why = status.path() + " is larger than 1 MiB";
  if (status.op() == Status::Op::kNotAFile) why = status.path() + " is not a regular file";
  PrintWarning(err_, "the captions are left unread: " + why);
}

// One warning a line, as compilers give them, for the first few; a file
// of nothing else would otherwise bury every other message.
void TerminalReporter::CaptionProblems(const std::string& path,
                                       const std::vector<CaptionLineProblem>& problems) {
  constexpr std::size_t kShown = 10;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
    PrintWarning(err_, path + ":" + std::to_string(problems[i].line) + ": " + problems[i].reason +
                           "; the line is left out");
  if (problems.size() > kShown)
    PrintWarning(err_, path + ": " + std::to_string(problems.size() - kShown) +
                           " more lines give no caption");
}

void TerminalReporter::Notice(const RenditionNotice& notice) {
  if (!quiet_) PrintWarning(err_, thumbs::NoticeText(notice));
}

void TerminalReporter::Progress(std::size_t done, std::size_t total) {
  if (!progress_started_) {
    progress_.Start(total);
    progress_started_ = true;
  }
  progress_.Show(done);
}

void TerminalReporter::ProgressEnd() { progress_.Clear(); }

bool TerminalReporter::StopRequested() { return StopOnSignal::Requested(); }

// Said even with --quiet: the run ends by the signal, and the user should
// know that what it finished is not lost.
void TerminalReporter::Stopped(const RenditionCounts& counts) {
  const RenditionTally& thumbnails = counts[RenditionKind::kThumbnail];
  const std::size_t kept = thumbnails.made + thumbnails.kept;
  PrintMessage(err_, "interrupted: " + std::to_string(kept) +
                         (kept == 1 ? " thumbnail" : " thumbnails") +
                         " kept; run again to finish");
}

// What a text that is not UTF-8 does to the page: on a page read as UTF-8,
// where only names can be such, it shows U+FFFD; on any other, browsers
// guess the encoding.
void TerminalReporter::WarnAboutCharset(const PageCharset& charset) {
  const auto text = charset.first_not_utf8;
  if (!text) return;
  if (charset.NeedsByteOrderMark()) {
    PrintWarning(err_,
                 "the page is UTF-8, so browsers show \"\xEF\xBF\xBD\" in names that are not: "
                 "the name \"" +
                     std::string(text->text) + "\" is not UTF-8");
  } else {
    PrintWarning(err_, "the page is not UTF-8, so browsers may show it wrongly: the " +
                           std::string(text->what) + " \"" + std::string(text->text) +
                           "\" is not UTF-8");
  }
}

void TerminalReporter::Finished(const AlbumSummary& summary) {
  if (quiet_) return;
  WarnAboutCharset(summary.Charset());
  std::string text = SummaryText(summary);
  if (const std::string left_out = LeftOutText(missed_.left_out); !left_out.empty())
    text += "; " + left_out;
  PrintMessage(err_, text);
}

}  // namespace lumenfold::cli
