#include "terminal_reporter.h"

#include <langinfo.h>
#include <regex.h>
#include <unistd.h>

#include <cstdlib>

#include "cli_messages.h"
#include "lumenfold/album_tree.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/stop_signals.h"
#include "lumenfold/system_date.h"
#include "run_summary.h"
#include "thumbnails/notice_text.h"
#include "translation.h"

namespace lumenfold::cli {
namespace {

// Whether the whole of `answer` matches the extended regular expression
// `pattern` (the locale's, anchored at the start as rpmatch() takes it).
bool WhollyMatches(const std::string& answer, const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return false;
  regex_t regex;
  if (regcomp(&regex, pattern, REG_EXTENDED) != 0) return false;
  regmatch_t match;
  const bool matched = regexec(&regex, answer.c_str(), 1, &match, 0) == 0 && match.rm_so == 0 &&
                       static_cast<std::size_t>(match.rm_eo) == answer.size();
  regfree(&regex);
  return matched;
}

// English yes always, as scripts type it; the word the question's language
// uses ("はい"); and whatever the locale's YESEXPR takes, as rpmatch() does,
// but only as the whole answer, so that "yellow" is no yes.
bool IsYes(const std::string& answer) {
  if (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES")
    return true;
  // TRANSLATORS: the word that answers the overwrite question with yes.
  if (!answer.empty() && answer == Tr("yes")) return true;
  return WhollyMatches(answer, nl_langinfo(YESEXPR));
}

// The texts the page inserts, as the core names them.
std::string TextName(std::string_view what) {
  if (what == "title") return Tr("title");
  if (what == "wallpaper") return Tr("wallpaper");
  if (what == "upper comment") return Tr("upper comment");
  if (what == "lower comment") return Tr("lower comment");
  if (what == "date") return Tr("date");
  if (what == "name") return Tr("name");
  return std::string(what);
}

std::string LineProblemText(const CaptionLineProblem& problem) {
  using Kind = CaptionLineProblem::Kind;
  switch (problem.kind) {
    case Kind::kNotUtf8:
      return Tr("not UTF-8");
    case Kind::kNoPictureName:
      return Tr("no picture's name followed by \": \"");
    case Kind::kCaptionedTwice:
      return Fill(Tr("the picture has a caption on line %s already"),
                  {std::to_string(problem.first_line)});
  }
  return problem.reason;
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
      progress_(stderr, !quiet && isatty(fileno(stderr))),
      top_folder_(folder_),
      top_path_(std::string(FolderPart(path_))) {}

// A folder that was read only in part would give a page, or a list, of a
// fraction of its pictures that looks whole: nothing is written then.
void TerminalReporter::ScanFailed(const Status& status) {
  if (status.op() == Status::Op::kReadFolder) {
    PrintMessage(err_, Fill(Tr("reading %s failed part way: %s; nothing was written"),
                            {folder_, status.reason()}));
  } else {
    PrintMessage(err_, Fill(Tr("cannot read %s: %s"), {folder_, status.reason()}));
  }
}

void TerminalReporter::Missed(const MissedPictures& missed) { missed_ = missed; }

void TerminalReporter::DateRefused() {
  const char* value = std::getenv(kSourceDateEpoch);
  PrintMessage(err_, Fill(Tr("--stamp-date: %s \"%s\" is not a whole number of seconds giving a "
                             "year from 1970 to 9999"),
                          {kSourceDateEpoch, value != nullptr ? value : ""}));
}

// Said before anything is written, and before any question, so that the
// answer knows.
void TerminalReporter::PageElsewhere() {
  if (quiet_) return;
  PrintWarning(err_, Fill(Tr("the page %1$s is outside %2$s: its links name files of the page's "
                             "own folder, so they miss the pictures of %2$s"),
                          {path_, folder_}));
}

bool TerminalReporter::ConfirmOverwrite(const std::string& path) {
  if (!interactive_ || !isatty(fileno(in_))) {
    PrintMessage(err_, Fill(Tr("%s exists; kept it (use --yes to replace it)"), {path}));
    return false;
  }
  PrintQuestion(err_, Fill(Tr("%s exists. Overwrite it? [y/N]"), {path}));
  if (IsYes(ReadLine(in_))) return true;
  PrintMessage(err_, Fill(Tr("kept %s"), {path}));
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
      PrintMessage(err_, Fill(Tr("cannot write %s: %s"), {path_, result.status.reason()}));
      break;
    case GenerateOutcome::kWriteError:
      PrintMessage(err_, Fill(Tr("writing %s failed: %s; no page was replaced"),
                              {path_, result.status.reason()}));
      break;
    case GenerateOutcome::kDone:
      if (quiet_) break;
      WarnAboutReplacedFile(result);
      if (!result.folder_sync.ok()) {
        PrintWarning(err_, Fill(Tr("syncing the folder of %s failed: %s"),
                                {path_, result.folder_sync.reason()}));
      }
      break;
  }
}

// The page is a new file: other names of the old one still show the old
// page, and a file the user could write but not give away is now theirs.
void TerminalReporter::WarnAboutReplacedFile(const GenerateResult& result) {
  std::string what;
  if (result.other_links > 0) {
    what = Fill(TrN("%s other hard link keeps the old page",
                    "%s other hard links keep the old page", result.other_links),
                {Number(result.other_links)});
  }
  if (result.owner_lost) {
    const std::string owner = Tr("its owner and group could not be kept");
    // TRANSLATORS: two things that went wrong, one after the other.
    what = what.empty() ? owner : Fill(Tr("%s; %s"), {what, owner});
  }
  if (what.empty()) return;
  PrintWarning(err_, Fill(Tr("replaced %s: %s"), {path_, what}));
}

void TerminalReporter::CaptionsUnread(const Status& status) {
  std::string why = status.path() + ": " + status.reason();
  if (status.op() == Status::Op::kTooLarge)
    why = Fill(Tr("%s is larger than 1 MiB"), {status.path()});
  if (status.op() == Status::Op::kNotAFile)
    why = Fill(Tr("%s is not a regular file"), {status.path()});
  PrintWarning(err_, Fill(Tr("the captions are left unread: %s"), {why}));
}

// One warning a line, as compilers give them, for the first few; a file
// of nothing else would otherwise bury every other message.
void TerminalReporter::CaptionProblems(const std::string& path,
                                       const std::vector<CaptionLineProblem>& problems) {
  constexpr std::size_t kShown = 10;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
    PrintWarning(err_, path + ":" + std::to_string(problems[i].line) + ": " +
                           Fill(Tr("%s; the line is left out"), {LineProblemText(problems[i])}));
  if (problems.size() > kShown) {
    const std::size_t more = problems.size() - kShown;
    PrintWarning(
        err_, path + ": " +
                  Fill(TrN("%s more line gives no caption", "%s more lines give no caption", more),
                       {Number(more)}));
  }
}

void TerminalReporter::Notice(const RenditionNotice& notice) {
  if (quiet_) return;
  if (!in_subfolder_ || notice.picture.empty())
    return PrintWarning(err_, thumbs::NoticeText(notice));
  // A picture of a subfolder, named as the user would find it.
  RenditionNotice named = notice;
  named.picture = folder_ + "/" + notice.picture;
  PrintWarning(err_, thumbs::NoticeText(named));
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
  PrintMessage(err_, Fill(TrN("interrupted: %s thumbnail kept; run again to finish",
                              "interrupted: %s thumbnails kept; run again to finish", kept),
                          {Number(kept)}));
}

void TerminalReporter::WaitingForOtherRun(const std::string& folder,
                                          std::chrono::milliseconds longest) {
  if (quiet_) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(longest).count();
  const auto count = static_cast<std::size_t>(seconds);
  PrintMessage(err_, Fill(TrN("another run is using %s; waiting for it, at most %s second (--wait)",
                              "another run is using %s; waiting for it, at most %s seconds (--wait)",
                              count),
                          {folder, Number(count)}));
}

// Said even with --quiet: the run ends without a page, and a job that runs
// it should say why.
void TerminalReporter::GaveUpWaiting(const Status& status) {
  PrintMessage(err_, Fill(Tr("gave up waiting for another run on %s; nothing was written (run "
                             "again later, or give --wait more seconds)"),
                          {std::string(FolderPart(status.path()))}));
}

// What a text that is not UTF-8 does to the page: on a page read as UTF-8,
// where only names can be such, it shows U+FFFD; on any other, browsers
// guess the encoding.
void TerminalReporter::WarnAboutCharset(const PageCharset& charset) {
  const auto text = charset.first_not_utf8;
  if (!text) return;
  if (charset.NeedsByteOrderMark()) {
    PrintWarning(err_, Fill(Tr("the page is UTF-8, so browsers show \"%s\" in names that are "
                               "not: the name \"%s\" is not UTF-8"),
                            {"\xEF\xBF\xBD", text->text}));
  } else {
    PrintWarning(err_, Fill(Tr("the page is not UTF-8, so browsers may show it wrongly: the %s "
                               "\"%s\" is not UTF-8"),
                            {TextName(text->what), text->text}));
  }
}

void TerminalReporter::AlbumBegins(const std::string& folder, const std::string& page_path) {
  in_subfolder_ = folder != top_path_;
  if (!in_subfolder_) {
    folder_ = top_folder_;
  } else {
    // "photos/day 2": the part below the top, after the top as typed.
    std::string below = folder.substr(top_path_.size());
    if (!below.empty() && below.back() == '/') below.pop_back();
    const bool here = top_folder_.empty() || top_folder_ == "." || top_folder_ == "./";
    folder_ = here ? below : top_folder_ + (top_folder_.back() == '/' ? "" : "/") + below;
  }
  path_ = page_path;
}

void TerminalReporter::TreeTooDeep(const std::string& folder) {
  (void)folder;
  PrintWarning(err_,
               Fill(Tr("%s holds folders more than %s levels below %s: they are left out"),
                    {folder_, Number(static_cast<std::size_t>(kTreeDepthLimit)), top_folder_}));
}

void TerminalReporter::AlbumLeftOut(const Status& status) {
  PrintWarning(err_, Fill(Tr("left %s out of the albums: %s"), {folder_, status.reason()}));
}

void TerminalReporter::TreeFinished(const TreeSummary& summary) {
  if (quiet_) return;
  PrintMessage(err_, TreeSummaryText(top_folder_, summary));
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
