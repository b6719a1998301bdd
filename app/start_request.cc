/*
 * Decides, before Qt starts, whether the program prints its help or version or opens the window,
 * and whether a display looks reachable. It reads only the arguments and the environment.
 */
#include "start_request.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace lumenfold {
namespace {

// A variable set to an empty value counts as unset.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

// Only the first non-empty argument decides. "--version --help" prints the version, and "photos
// --help" opens the window with photos as its start folder.
StartRequest ReadStartRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.empty()) continue;
    if (argument == "--help") return StartRequest::kHelp;
    if (argument == "--version") return StartRequest::kVersion;
    return StartRequest::kWindow;
  }
  return StartRequest::kWindow;
}

std::string HelpText() {
  return "Usage: lumenfold [FOLDER]\n"
         "Opens a window (in Japanese) that writes one HTML album page for a folder\n"
         "of pictures: it lists the folder's JPEG and GIF files (or every file) and\n"
         "writes a page that shows every picture, links the other HTML pages and\n"
         "offers every other file as a download. FOLDER is where the file dialogs\n"
         "start. lumenfold-cli writes the same page without a window.\n"
         "\n"
         "  --help     print this help and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "The manual: man lumenfold (lumenfold(1)).\n";
}

std::string VersionText() { return "lumenfold " LUMENFOLD_VERSION "\n"; }

bool HasDisplay(int argc, const char* const* argv) {
  // A non-empty QT_QPA_PLATFORM counts as a display too, leaving the outcome to Qt.
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return true;
  // Qt takes "-platform NAME" with one dash or two; the user chose where
  // the window goes, and Qt reports it if that fails.
  for (int i = 1; i < argc; ++i) {
    // Only these exact words match; a form such as --platform=xcb does not.
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return true;
  }
  return false;
}

}  // namespace lumenfold
