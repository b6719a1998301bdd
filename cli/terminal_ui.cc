/*
 * Serves the generate command on a terminal. ConfirmOverwrite lets an existing page be replaced on
 * --yes, or on a yes typed at a terminal on in_. Report turns the run's outcome into messages on
 * err_, naming the folder and page given to the constructor. Warnings about a replaced file appear
 * only when not quiet.
 */
#include "terminal_ui.h"

#include <unistd.h>

#include "cli_messages.h"

namespace lumenfold::cli {
namespace {

// Only these five exact spellings are yes; anything else, an empty line included, keeps the file.
bool IsYes(const std::string& answer) {
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

std::string ReadLine(std::FILE* in) {
  std::string line;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    line += static_cast<char>(c);
  }
  // Drops a trailing carriage return, so an answer ending in CRLF still matches.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

bool TerminalUi::ConfirmOverwrite(const std::string& path) {
  if (yes_) return true;
  // Without a terminal to answer from, the file is kept rather than waiting on input nobody will
  // type.
  if (!interactive_ || !isatty(fileno(in_))) {
    PrintMessage(err_, path + " exists; kept it (use --yes to replace it)");
    return false;
  }
  PrintQuestion(err_, path + " exists. Overwrite it? [y/N]");
  if (IsYes(ReadLine(in_))) return true;
  PrintMessage(err_, "kept " + path);
  return false;
}

void TerminalUi::Report(const GenerateResult& result) {
  switch (result.outcome) {
    case GenerateOutcome::kNothingToProcess:
      PrintMessage(err_, "no file to process in " + folder_);
      break;
    case GenerateOutcome::kDeclined:
      break;
    case GenerateOutcome::kOpenError:
      PrintMessage(err_, "cannot write " + path_ + ": " + result.status.reason());
      break;
    case GenerateOutcome::kWriteError:
      PrintMessage(err_,
                   "writing " + path_ + " failed: " + result.status.reason() + "; no page was replaced");
      break;
    case GenerateOutcome::kDone:
      if (quiet_) break;
      WarnAboutReplacedFile(result);
      if (!result.folder_sync.ok()) {
        PrintWarning(err_, "syncing the folder of " + path_ + " failed: " + result.folder_sync.reason());
      }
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
    // Example: two other links and a lost owner give "2 other hard links keep the old page; its
    // owner and group could not be kept".
    if (!what.empty()) what += "; ";
    what += "its owner and group could not be kept";
  }
  if (what.empty()) return;
  PrintWarning(err_, "replaced " + path_ + ": " + what);
}

}  // namespace lumenfold::cli
