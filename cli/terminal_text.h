// Names and paths as they may safely appear in a message on the terminal.
#ifndef LUMENFOLD_CLI_TERMINAL_TEXT_H_
#define LUMENFOLD_CLI_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace lumenfold::cli {

// `text` with every byte that a terminal could take for a command, or that
// is not UTF-8, written as \xHH: C0 and C1 controls and DEL, the controls
// of the text's direction (U+061C, U+200E/F, U+202A-E, U+2066-9), and each
// byte of a broken sequence. A '\' becomes "\\", so the shown text reads back to
// one set of bytes only. Everything else is shown as it is.
std::string Shown(std::string_view text);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_TERMINAL_TEXT_H_
