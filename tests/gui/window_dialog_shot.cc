// The window with its real open dialog showing, for the screenshot script:
// the program's own start-up, then a click on the folder button. Run it
// under LANG=ja_JP.UTF-8 to see Qt's texts in Japanese. Built with the
// tests and never installed.
#include <QTimer>

#include "form1.h"
#include "form1_build.h"

int main(int argc, char** argv) {
  using namespace lumenfold;
  vcl::TApplication application(argc, argv);
  application.SetTitle(QStringLiteral("Lumenfold"));
  QApplication::setWindowIcon(form1::ProgramIcon());
  application.CreateForm(Form1);
  QTimer::singleShot(0, Form1, [] { Form1->BitBtn2->click(); });
  application.Run();
  return 0;
}
