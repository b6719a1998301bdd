#include "progress_line.h"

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

}  // namespace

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
  std::fprintf(out_, "\r%s\033[K", ProgressText(done, total_, elapsed.count()).c_str());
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
