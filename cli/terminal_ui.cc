#include "terminal_ui.h"

#include <unistd.h>

#include "terminal_text.h"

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

bool TerminalUi::ConfirmOverwrite(const std::string& path) {
  if (yes_) return true;
  if (!interactive_ || !isatty(fileno(in_))) {
    std::fprintf(err_, "lumenfold-cli: %s exists; kept it (use --yes to replace it)\n",
                 Shown(path).c_str());
    return false;
  }
  std::fprintf(err_, "%s exists. Overwrite it? [y/N] ", Shown(path).c_str());
  std::fflush(err_);
  if (IsYes(ReadLine(in_))) return true;
  std::fprintf(err_, "lumenfold-cli: kept %s\n", Shown(path).c_str());
  return false;
}

void TerminalUi::Report(const GenerateResult& result) {
  switch (result.outcome) {
    case GenerateOutcome::kNothingToProcess:
      std::fprintf(err_, "lumenfold-cli: no file to process in %s\n", Shown(folder_).c_str());
      break;
    case GenerateOutcome::kDeclined:
      break;
    case GenerateOutcome::kOpenError:
      std::fprintf(err_, "lumenfold-cli: cannot write %s: %s\n", Shown(path_).c_str(),
                   result.status.reason().c_str());
      break;
    case GenerateOutcome::kWriteError:
      std::fprintf(err_, "lumenfold-cli: writing %s failed: %s; no page was replaced\n",
                   Shown(path_).c_str(), result.status.reason().c_str());
      break;
    case GenerateOutcome::kDone:
      if (quiet_) break;
      WarnAboutReplacedFile(result);
      if (!result.folder_sync.ok()) {
        std::fprintf(err_, "lumenfold-cli: warning: syncing the folder of %s failed: %s\n",
                     Shown(path_).c_str(), result.folder_sync.reason().c_str());
      }
      std::fprintf(err_, "lumenfold-cli: wrote %s\n", Shown(path_).c_str());
      break;
  }
}

// The page is a new file: other names of the old one still show the old
// page, and a file the user could write but not give away is now theirs.
void TerminalUi::WarnAboutReplacedFile(const GenerateResult& result) {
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
  std::fprintf(err_, "lumenfold-cli: warning: replaced %s: %s\n", Shown(path_).c_str(), what.c_str());
}

}  // namespace lumenfold::cli
