#include "progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>

namespace lumenfold::thumbs {
namespace {

std::string Duration(double seconds) {
  const long whole = std::lround(std::ceil(seconds));
  char text[32];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%ld s", whole);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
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
  return std::string(text.substr(0, static_cast<std::size_t>(columns - 1)));
}

std::string ProgressText(std::size_t done, std::size_t total, double seconds) {
  char text[128];
  int used = std::snprintf(text, sizeof text, "thumbnails %zu/%zu", done, total);
  if (done > 0 && seconds > 0) {
    const double rate = static_cast<double>(done) / seconds;
    std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used),
                  "  %.1f pictures/s  %s left", rate,
                  Duration(static_cast<double>(total - done) / rate).c_str());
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
