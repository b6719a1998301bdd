/*
 * Keeps the first write or flush error of a stdio stream as an errno, and reports it once when
 * Finish runs.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstring>

#include "cli_messages.h"
#include "translation.h"

namespace lumenfold::cli {

void CheckedOutput::Write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  // Cleared first, so a short write that sets no errno is still recorded, as EIO.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
    error_ = errno != 0 ? errno : EIO;
}

int CheckedOutput::Finish(std::string_view failure) {
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(out_) != 0 || std::ferror(out_)) error_ = errno != 0 ? errno : EIO;
  }
  if (error_ == 0) return 0;
  PrintMessage(stderr, Fill(failure, {std::strerror(error_)}));
  return 1;
}

}  // namespace lumenfold::cli
