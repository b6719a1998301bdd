/*
 * Maps each outcome the core reports to the window's fixed message, and builds the overwrite
 * question with the path on its own first line.
 */
#include "window_messages.h"

namespace lumenfold {

std::string_view MessageText(GenerateOutcome outcome) {
  switch (outcome) {
    case GenerateOutcome::kNothingToProcess:
      return kNothingToProcessText;
    case GenerateOutcome::kDeclined:
      return {};
    case GenerateOutcome::kOpenError:
      return kOpenErrorText;
    case GenerateOutcome::kWriteError:
      return kWriteErrorText;
    case GenerateOutcome::kDone:
      return kDoneText;
  }
  // An outcome value outside the named cases falls through to here and, like kDeclined, shows
  // nothing.
  return {};
}

std::string OverwriteQuestion(std::string_view path) {
  return std::string(path) + "\nこのﾌｧｲﾙはすでに存在します。\n\n上書きしますか？";
}

}  // namespace lumenfold
