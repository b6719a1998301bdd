/*
 * Each line is the program's name, a colon and the text passed through Shown; a warning's text
 * first fills the translated warning format.
 */
#include "cli_messages.h"

#include "terminal_text.h"
#include "translation.h"

namespace lumenfold::cli {

std::string MessageLine(std::string_view text) {
  return std::string(kProgramName) + ": " + Shown(text) + "\n";
}

void PrintMessage(std::FILE* out, std::string_view text) {
  std::fputs(MessageLine(text).c_str(), out);
}

void PrintWarning(std::FILE* out, std::string_view text) {
  PrintMessage(out, Fill(Tr("warning: %s"), {text}));
}

void PrintQuestion(std::FILE* out, std::string_view question) {
  std::fputs((std::string(kProgramName) + ": " + Shown(question) + " ").c_str(), out);
  // The question ends without a line feed, so a buffered stream could otherwise hold it back.
  std::fflush(out);
}

}  // namespace lumenfold::cli
