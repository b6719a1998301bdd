// Which known option a mistyped one most likely meant.
#ifndef LUMENFOLD_CLI_OPTION_SUGGESTION_H_
#define LUMENFOLD_CLI_OPTION_SUGGESTION_H_

#include <string>
#include <string_view>
#include <vector>

namespace lumenfold::cli {

// The long option among `long_names` (each "--name") closest to `typed`
// ("--colr", or "--colr=red"), or "" when none is close enough that the
// user can be taken to have meant it. Close: at most two letters typed
// wrong, added, left out or swapped, and no more than a third of the name;
// or the first three letters or more of one name.
std::string ClosestOption(std::string_view typed, const std::vector<std::string>& long_names);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_OPTION_SUGGESTION_H_
