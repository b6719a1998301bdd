// The lines lumenfold-cli prints about its work: each begins with the
// program's name, and shows every name in it in the terminal-safe form.
#ifndef LUMENFOLD_CLI_CLI_MESSAGES_H_
#define LUMENFOLD_CLI_CLI_MESSAGES_H_

#include <cstdio>
#include <string_view>

namespace lumenfold::cli {

// "lumenfold-cli: warning: <text>" on a line of its own.
void PrintWarning(std::FILE* out, std::string_view text);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_CLI_MESSAGES_H_
