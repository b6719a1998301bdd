// Names and paths as they may safely appear in a message on the terminal.
#ifndef LUMENFOLD_CLI_TERMINAL_TEXT_H_
#define LUMENFOLD_CLI_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace lumenfold::cli {

// `text` with every byte that a terminal could take for a command, or that
// is not UTF-8, written as \xHH: C0 and C1 controls and DEL, and each byte
// of a broken sequence. A '\' becomes "\\", so the shown text reads back to
// one set of bytes only. Everything else is shown as it is.
std::string Shown(std::string_view text);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_TERMINAL_TEXT_H_
