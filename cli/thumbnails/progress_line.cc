/*
 * Draws a one-line progress report on a terminal. Start records the total and the start time, and
 * Show needs both. Each Show builds the text from the elapsed seconds, cuts it to the terminal's
 * current width and rewrites the line after a carriage return. shown_ lets Clear, which the
 * destructor also calls, do nothing when no line was drawn.
 */
#include "progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>

#include "translation.h"

namespace lumenfold::thumbs {
namespace {

std::string Duration(double seconds) {
  // Rounds up, so 0.2 seconds shows "1 s", and 59.4 becomes 60 and shows "1:00"; past an hour the
  // minutes keep counting, as in "62:05".
  const long whole = std::lround(std::ceil(seconds));
  if (whole < 60) return cli::Fill(cli::Tr("%s s"), {std::to_string(whole)});
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// The terminal's width in columns; 0 when it does not say.
int TerminalColumns(std::FILE* out) {
  winsize size{};
  if (::ioctl(fileno(out), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace

std::string FitToColumns(std::string_view text, int columns) {
  if (columns <= 0) return std::string(text);
  return std::string(cli::FirstColumns(text, static_cast<std::size_t>(columns - 1)));
}

std::string ProgressText(std::size_t done, std::size_t total, double seconds) {
  std::string text =
      cli::Fill(cli::Tr("thumbnails %s/%s"), {cli::Number(done), cli::Number(total)});
  // There is no rate until some work is done and time has passed. With 30 of 100 done in 12 s, the
  // rate is 2.5 and the text ends "2.5 pictures/s  28 s left".
  if (done > 0 && seconds > 0) {
    const double rate = static_cast<double>(done) / seconds;
    char shown_rate[64];
    std::snprintf(shown_rate, sizeof shown_rate, "%.1f", rate);
    text += "  " + cli::Fill(cli::Tr("%s pictures/s"), {shown_rate}) + "  " +
            cli::Fill(cli::Tr("%s left"), {Duration(static_cast<double>(total - done) / rate)});
  }
  return text;
}

void ProgressLine::Start(std::size_t total) {
  total_ = total;
  start_ = std::chrono::steady_clock::now();
}

void ProgressLine::Show(std::size_t done) {
  if (!enabled_) return;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  // "\033[K" clears what a longer line before left on the right.
  const std::string text = ProgressText(done, total_, elapsed.count());
  std::fprintf(out_, "\r%s\033[K", FitToColumns(text, TerminalColumns(out_)).c_str());
  std::fflush(out_);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  shown_ = false;
}

}  // namespace lumenfold::thumbs
