// What the command line asks of the program before any window exists:
// its help, its version, or the window itself.
#ifndef LUMENFOLD_APP_START_REQUEST_H_
#define LUMENFOLD_APP_START_REQUEST_H_

#include <string>

namespace lumenfold {

enum class StartRequest { kWindow, kHelp, kVersion };

// Read from the first argument that is not empty, as the window reads its
// folder: exactly "--help" or "--version" asks for that text; anything
// else, or nothing, is the window's (and the dialogs' starting folder).
StartRequest ReadStartRequest(int argc, const char* const* argv);

// The texts printed for kHelp and kVersion, each ending in a line feed.
std::string HelpText();
std::string VersionText();

// True when Qt has somewhere to show the window: an X or Wayland display,
// or a platform chosen by QT_QPA_PLATFORM or by Qt's own -platform option.
bool HasDisplay(int argc, const char* const* argv);

}  // namespace lumenfold

#endif  // LUMENFOLD_APP_START_REQUEST_H_
