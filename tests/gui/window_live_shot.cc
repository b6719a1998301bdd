// The window with something Qt draws over it, for the screenshot script:
// the program's own start-up, then
//   window_live_shot open-dialog [FOLDER]  a click on the folder button, so
//       that the real open dialog shows (in the language Qt reads from LANG);
//   window_live_shot hint                  the tool tip event a mouse resting
//       on the upper comment box raises.
// The first argument is taken out; the rest is the program's command line.
// Built with the tests and never installed.
#include <QHelpEvent>
#include <QTimer>

#include "form1.h"
#include "form1_build.h"
#include "lumenfold/posix_file_system.h"

int main(int argc, char** argv) {
  using namespace lumenfold;
  PosixFileSystem files;  // Outlives the application and its window.
  vcl::TApplication application(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  const QString mode = arguments.value(1);
  if (mode != QStringLiteral("open-dialog") && mode != QStringLiteral("hint")) return 2;
  arguments.removeAt(1);
  application.SetCommandLine(arguments);
  application.SetTitle(QStringLiteral("Lumenfold"));
  QApplication::setWindowIcon(form1::ProgramIcon());
  application.CreateForm(Form1, files);
  if (mode == QStringLiteral("open-dialog")) {
    QTimer::singleShot(0, Form1, [] { Form1->BitBtn2->click(); });
  } else {
    QTimer::singleShot(500, Form1, [] {
      const QPoint inside(40, 12);
      QHelpEvent rest(QEvent::ToolTip, inside, Form1->Edit2->mapToGlobal(inside));
      QApplication::sendEvent(Form1->Edit2, &rest);
    });
  }
  application.Run();
  return 0;
}
