#include "lumenfold_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "form1.h"
#include "form1_build.h"
#include "lumenfold/posix_file_system.h"
#include "start_request.h"

namespace lumenfold {
namespace {

constexpr char kNoDisplay[] =
    "lumenfold: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";

// Writes `text` to standard output; a write that fails (a full disk, a
// closed pipe) is an error, with its reason on standard error.
int Print(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "lumenfold: cannot write to standard output: %s\n",
               std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

int RunWindow(int& argc, char** argv) {
  // Made before the application, so that it outlives the window it owns.
  PosixFileSystem files;
  vcl::TApplication application(argc, argv);
  try {
    application.SetTitle(QStringLiteral("Lumenfold"));
    QApplication::setWindowIcon(form1::ProgramIcon());
    application.CreateForm(Form1, files);
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error);
  }
  return 0;
}

}  // namespace

int RunLumenfold(int& argc, char** argv) {
  // Before Qt starts: these need no display, and Qt would end the process
  // without one.
  switch (ReadStartRequest(argc, argv)) {
    case StartRequest::kHelp:
      return Print(HelpText());
    case StartRequest::kVersion:
      return Print(VersionText());
    case StartRequest::kWindow:
      break;
  }
  if (!HasDisplay(argc, argv)) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  return RunWindow(argc, argv);
}

}  // namespace lumenfold
