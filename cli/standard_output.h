// Standard output that remembers its first failure, so that a list or the
// help that did not reach its file (a full disk, /dev/full) is reported
// rather than lost in silence.
#ifndef LUMENFOLD_CLI_STANDARD_OUTPUT_H_
#define LUMENFOLD_CLI_STANDARD_OUTPUT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace lumenfold::cli {

class CheckedOutput {
 public:
  explicit CheckedOutput(std::FILE* out) : out_(out) {}

  // Writes `bytes`; nothing more once a write has failed.
  void Write(std::string_view bytes);
  // Flushes, then returns 0 when every byte was written; otherwise says
  // `failure` ("cannot write the list to standard output: %s") with the
  // reason, and returns 1.
  int Finish(std::string_view failure);

 private:
  std::FILE* out_;
  int error_ = 0;  // The errno of the first failure; 0 while none.
};

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_STANDARD_OUTPUT_H_
