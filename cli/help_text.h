// What `lumenfold-cli --help` shows: one screen of the options people use,
// in the user's language; the manual page has them all.
#ifndef LUMENFOLD_CLI_HELP_TEXT_H_
#define LUMENFOLD_CLI_HELP_TEXT_H_

#include <string>

namespace lumenfold::cli {

// The width a terminal has at the least, and the lines it shows at once.
inline constexpr std::size_t kHelpColumns = 80;

// "Usage: lumenfold-cli [OPTIONS] FOLDER", without its line feed.
std::string UsageLine();

// The help screen: the usage line first, the options grouped by what they
// are for, and last where the rest is told. Every line fits kHelpColumns,
// wide characters counted as two.
std::string HelpText();

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_HELP_TEXT_H_
