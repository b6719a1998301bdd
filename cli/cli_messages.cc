#include "cli_messages.h"

#include "terminal_text.h"

namespace lumenfold::cli {

// The whole line is shown safely: names and the system's reasons (which
// may quote a name) alike.
void PrintWarning(std::FILE* out, std::string_view text) {
  std::fprintf(out, "lumenfold-cli: warning: %s\n", Shown(text).c_str());
}

}  // namespace lumenfold::cli
