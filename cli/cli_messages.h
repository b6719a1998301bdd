// The lines lumenfold-cli prints about its work: the one place that puts
// the program's name before them, and shows them in the terminal-safe form,
// names, paths and the system's reasons (which may quote a name) alike.
#ifndef LUMENFOLD_CLI_CLI_MESSAGES_H_
#define LUMENFOLD_CLI_CLI_MESSAGES_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace lumenfold::cli {

inline constexpr char kProgramName[] = "lumenfold-cli";

// "lumenfold-cli: <text>\n", the text shown safely.
std::string MessageLine(std::string_view text);

// The same, printed on `out`.
void PrintMessage(std::FILE* out, std::string_view text);

// "lumenfold-cli: warning: <text>" on a line of its own.
void PrintWarning(std::FILE* out, std::string_view text);

// "lumenfold-cli: <question> ", left open for the answer, as rm -i asks.
void PrintQuestion(std::FILE* out, std::string_view question);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_CLI_MESSAGES_H_
