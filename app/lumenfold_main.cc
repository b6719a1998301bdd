#include "lumenfold_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// "DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0" or both, as set.
std::string DisplaysNamed() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
  }
  return named.empty() ? "the display Qt was told to use" : named;
}

// While Qt starts its display. Qt's own words for a display that does not
// answer are a page of advice about reinstalling, and an abort; the user is
// told in one line which display did not answer, and the program exits 1.
// Qt's display warnings before that say the same, and are left out.
void StartingMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "lumenfold: cannot open the window: no display answered at %s\n",
                 DisplaysNamed().c_str());
    std::_Exit(1);
  }
  if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0) return;
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

int RunWindow(int& argc, char** argv) {
  // Made before the application, so that it outlives the window it owns.
  PosixFileSystem files;
  const QtMessageHandler previous = qInstallMessageHandler(StartingMessage);
  vcl::TApplication application(argc, argv);
  qInstallMessageHandler(previous);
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
