// The real lumenfold program's answers that need no window: --help,
// --version, a standard output that cannot be written, and no display.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "gui_test_main.h"

namespace lumenfold {
namespace {

// Environment removes both display variables. Every row that adds no display setting therefore
// expects this exact line on standard error, with status 1.
constexpr char kNoDisplay[] =
    "lumenfold: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
// The full_disk rows send standard output to /dev/full, where every write fails with ENOSPC, and
// expect this line and status 1.
constexpr char kFullDisk[] =
    "lumenfold: cannot write to standard output: No space left on device\n";

// The exact --help text, compared whole against standard output.
QString Help() {
  return QStringLiteral(
      "Usage: lumenfold [FOLDER]\n"
      "Opens a window (in Japanese) that writes one HTML album page for a folder\n"
      "of pictures: it lists the folder's JPEG and GIF files (or every file) and\n"
      "writes a page that shows every picture, links the other HTML pages and\n"
      "offers every other file as a download. FOLDER is where the file dialogs\n"
      "start. lumenfold-cli writes the same page without a window.\n"
      "\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "\n"
      "The manual: man lumenfold (lumenfold(1)).\n");
}

// The test's own environment without any way to a display, plus `extra`
// ("NAME=value").
QProcessEnvironment Environment(const QStringList& extra) {
  // Starting from the test's own environment keeps PATH and the rest. QT_QPA_PLATFORM is removed
  // too, so the program chooses its platform as it would with no setting.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  // Each setting is split at its first '=', and section(…, 1) keeps the rest. "DISPLAY=" therefore
  // sets DISPLAY to empty rather than leaving it unset, which the "empty DISPLAY" row relies on.
  for (const QString& setting : extra) {
    environment.insert(setting.section(QLatin1Char('='), 0, 0),
                       setting.section(QLatin1Char('='), 1));
  }
  return environment;
}

}  // namespace

class LumenfoldCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // status is the exit code; out and err are the exact standard output and standard error. No
  // display server listens at :97 or wayland-97.
  void answersWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("full_disk");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = QStringLiteral("lumenfold " LUMENFOLD_VERSION "\n");
    const QString no_display = QString::fromLatin1(kNoDisplay);
    const QString full = QString::fromLatin1(kFullDisk);
    const QStringList none;
    QTest::newRow("--help") << QStringList{"--help"} << none << false << 0 << Help() << "";
    QTest::newRow("--version") << QStringList{"--version"} << none << false << 0 << version << "";
    // With a display named, it is still never opened: nothing listens there.
    QTest::newRow("--help, a display set")
        << QStringList{"--help"} << QStringList{"DISPLAY=:97"} << false << 0 << Help() << "";
    QTest::newRow("--version, Wayland set")
        << QStringList{"--version"} << QStringList{"WAYLAND_DISPLAY=wayland-97"} << false << 0
        << version << "";
    // An empty argument does not count, as for the folder.
    QTest::newRow("--help after an empty one")
        << QStringList{"", "--help"} << none << false << 0 << Help() << "";
    QTest::newRow("--help, more after it")
        << QStringList{"--help", "/srv/a"} << none << false << 0 << Help() << "";
    QTest::newRow("--help to a full disk")
        << QStringList{"--help"} << none << true << 1 << "" << full;
    QTest::newRow("--version to a full disk")
        << QStringList{"--version"} << none << true << 1 << "" << full;
    QTest::newRow("no display") << none << none << false << 1 << "" << no_display;
    QTest::newRow("a folder, no display")
        << QStringList{"/srv/pictures"} << none << false << 1 << "" << no_display;
    QTest::newRow("empty DISPLAY")
        << none << QStringList{"DISPLAY="} << false << 1 << "" << no_display;
    // A display named but not answering: one line, not Qt's advice and abort.
    QTest::newRow("a display that does not answer")
        << none << QStringList{"DISPLAY=:97"} << false << 1 << ""
        << "lumenfold: cannot open the window: no display answered at DISPLAY=:97\n";
    QTest::newRow("a Wayland display that does not answer")
        << QStringList{"/srv/pictures"} << QStringList{"WAYLAND_DISPLAY=wayland-97"} << false << 1
        << "" << "lumenfold: cannot open the window: no display answered at WAYLAND_DISPLAY=wayland-97\n";
    // Only the first argument asks; others are the folder's business.
    QTest::newRow("--help second is no help")
        << QStringList{"/srv/a", "--help"} << none << false << 1 << "" << no_display;
    QTest::newRow("-h is a folder") << QStringList{"-h"} << none << false << 1 << "" << no_display;
    QTest::newRow("--help= is a folder")
        << QStringList{"--help="} << none << false << 1 << "" << no_display;
  }
  void answersWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, full_disk);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess program;
    program.setProcessEnvironment(Environment(environment));
    if (full_disk) program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(LUMENFOLD_PATH), arguments);
    // Waits up to 60 seconds; a program that never exits fails here.
    QVERIFY(program.waitForFinished(60000));
    // Even when no display answers, the program must exit by itself with a status, not crash or
    // abort.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Standard error is compared before standard output and status, so the first failure shows the
    // program's own message.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), out);
    QCOMPARE(program.exitCode(), status);
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::LumenfoldCommandLineTest)
#include "lumenfold_command_line_test.moc"
