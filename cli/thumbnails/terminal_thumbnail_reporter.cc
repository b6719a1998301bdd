/*
 * Shows thumbnail notices and progress on the terminal, and turns stop signals into a request to
 * stop. TerminalThumbnailReporter prints each notice as an English warning unless quiet. It also
 * drives a ProgressLine that draws only on a terminal and only when not quiet. StopOnSignal points
 * SIGINT, SIGTERM and SIGHUP at AskToStop, which only records the signal in g_stop_signal.
 * StopRequested polls that value, and EndAsSignalled, called afterwards, raises the recorded
 * signal again.
 */
#include "terminal_thumbnail_reporter.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli_messages.h"

namespace lumenfold::thumbs {
namespace {

// Its order matches installed_, which the constructor and destructor index the same way.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signal that asked to stop; 0 while none did.
volatile std::sig_atomic_t g_stop_signal = 0;

// A handler may store to a volatile sig_atomic_t at any moment; it does nothing else, and a later
// signal overwrites an earlier one.
extern "C" void AskToStop(int signal_number) { g_stop_signal = signal_number; }

// "a.jpg is not a regular file", "open a.jpg: Permission denied", ...
std::string StatusText(const Status& status) {
  switch (status.op()) {
    case Status::Op::kNotAFile:
      return status.path() + " is not a regular file";
    case Status::Op::kTooLarge:
      return status.path() + " is too large";
    default:
      return status.path() + ": " + status.reason();
  }
}

std::string Pixels(const PictureProblem& problem) {
  return std::to_string(problem.width) + "x" + std::to_string(problem.height) + " pixels";
}

std::string ProblemText(const PictureProblem& problem) {
  switch (problem.kind) {
    case PictureProblem::Kind::kTooManyPixels:
      return "it declares " + Pixels(problem) + ", more than " +
             std::to_string(kMostPixels / 1000000) + " million";
    case PictureProblem::Kind::kTooLarge:
      return "decoding its " + Pixels(problem) + " would take more memory than a run may use";
    case PictureProblem::Kind::kCannotDecode:
      break;
  }
  return problem.detail;
}

// What the picture's cell does without the file: shows the picture, or,
// without its view copy, links it.
std::string NoThumbnailFor(const ThumbnailNotice& notice, const std::string& why) {
  if (notice.view)
    return "no JPEG copy of \"" + notice.picture + "\": " + why + "; its link opens the picture itself";
  return "no thumbnail for \"" + notice.picture + "\": " + why + "; its cell shows the picture itself";
}

}  // namespace

std::string NoticeText(const ThumbnailNotice& notice) {
  using Kind = ThumbnailNotice::Kind;
  switch (notice.kind) {
    case Kind::kNoFolder:
      if (notice.status.op() == Status::Op::kNotAFile)
        return "no thumbnails: " + notice.status.path() +
               " is not a folder (a link or a file is in its place); it is left alone";
      return "no thumbnails: " + StatusText(notice.status);
    case Kind::kNoMaker:
      return "no thumbnails: " + notice.problem.detail;
    case Kind::kCannotRecord:
      return "cannot record the thumbnails: " + StatusText(notice.status);
    case Kind::kRecordUnread:
      return "cannot read " + StatusText(notice.status) +
             "; the files it lists are left alone";
    case Kind::kRecordEntries:
      return "ignored " + std::to_string(notice.count) + " of the entries of " + notice.file +
             ": they name no file of its folder";
    case Kind::kNotOurs:
      return std::string(notice.view ? "no JPEG copy of \"" : "no thumbnail for \"") +
             notice.picture + "\": " + notice.file + " is not one this program made; it is left alone";
    case Kind::kNoPicture:
      return NoThumbnailFor(notice, StatusText(notice.status));
    case Kind::kCannotDecode:
      return NoThumbnailFor(notice, ProblemText(notice.problem));
    case Kind::kCannotWrite:
      return NoThumbnailFor(notice, "writing it failed: " + StatusText(notice.status));
    case Kind::kCannotRemove:
      return "cannot remove " + StatusText(notice.status);
  }
  return {};
}

TerminalThumbnailReporter::TerminalThumbnailReporter(std::FILE* err, bool quiet)
    : err_(err), quiet_(quiet), progress_(err, !quiet && isatty(fileno(err))) {}

StopOnSignal::StopOnSignal() {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  for (int i = 0; i < 3; ++i) {
    struct sigaction previous {};
    // A signal whose current action cannot be read is left as it is.
    if (sigaction(kStopSignals[i], nullptr, &previous) != 0) continue;
    // A signal the program ignores stays ignored, as SIGHUP under nohup, and installed_ stays
    // false so the destructor leaves it alone too.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

StopOnSignal::~StopOnSignal() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  // Only signals this object took over are reset, and they go back to the default action.
  for (int i = 0; i < 3; ++i)
    if (installed_[i]) sigaction(kStopSignals[i], &default_action, nullptr);
}

void TerminalThumbnailReporter::Notice(const ThumbnailNotice& notice) {
  if (!quiet_) cli::PrintWarning(err_, NoticeText(notice));
}

void TerminalThumbnailReporter::Progress(std::size_t done, std::size_t total) {
  // Only the first report starts the clock and takes the total, so the rate counts from the first
  // report.
  if (!started_) {
    progress_.Start(total);
    started_ = true;
  }
  progress_.Show(done);
}

void TerminalThumbnailReporter::ProgressEnd() { progress_.Clear(); }

bool TerminalThumbnailReporter::StopRequested() { return g_stop_signal != 0; }

void StopOnSignal::EndAsSignalled() {
  // Without a recorded signal, the process ends as SIGTERM would end it.
  const int signal_number = g_stop_signal != 0 ? g_stop_signal : SIGTERM;
  // Buffered output is written now, because a terminating signal's default action does not flush
  // stdio.
  std::fflush(stderr);
  // The default action must be back before raise, or AskToStop would catch the signal again and
  // return.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  // Reached only if the raised signal did not end the process; 128 plus the signal number is the
  // status a shell reports for it, as 130 for SIGINT.
  std::_Exit(128 + signal_number);
}

}  // namespace lumenfold::thumbs
