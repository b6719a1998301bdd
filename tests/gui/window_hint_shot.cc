// The window with Edit2's hint showing, for the screenshot script: the
// program's own start-up, then the tool tip event a resting mouse raises.
// Built with the tests and never installed.
#include <QHelpEvent>
#include <QTimer>

#include "form1.h"
#include "form1_build.h"

int main(int argc, char** argv) {
  using namespace lumenfold;
  vcl::TApplication application(argc, argv);
  application.SetTitle(QStringLiteral("Lumenfold"));
  QApplication::setWindowIcon(form1::ProgramIcon());
  application.CreateForm(Form1);
  QTimer::singleShot(500, Form1, [] {
    const QPoint inside(40, 12);
    QHelpEvent rest(QEvent::ToolTip, inside, Form1->Edit2->mapToGlobal(inside));
    QApplication::sendEvent(Form1->Edit2, &rest);
  });
  application.Run();
  return 0;
}
