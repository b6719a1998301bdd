// The message boxes under a real window manager: openbox on a virtual X
// server (see under_openbox.sh). A box whose caption the title bar cannot
// hold shows it cut to "...", so every box is as wide as its caption needs
// in openbox's title font, beside openbox's buttons.
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "gui_test_main.h"
#include "vcl/qt_dialog_host.h"
#include "when_shown.h"

namespace lumenfold {
namespace {

// Openbox's packaged title font: sans, 8 points, bold.
QFont OpenboxTitleFont() {
  QFont font(QStringLiteral("sans"));
  font.setPointSizeF(8);
  font.setBold(true);
  return font;
}

// The frame openbox has put around window `id`, as it tells every client
// (_NET_FRAME_EXTENTS: left, right, top, bottom); null until it has.
QMargins FrameExtents(WId id) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_FRAME_EXTENTS")});
  if (!xprop.waitForFinished(10000)) return {};
  const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
  const QStringList values = answer.section(QLatin1Char('='), 1).split(QLatin1Char(','));
  if (values.size() != 4) return {};
  return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(),
                  values[1].trimmed().toInt(), values[3].trimmed().toInt());
}
}  // namespace

class MessageBoxCaptionTest : public QObject {
  Q_OBJECT

 private slots:
  // Openbox may announce itself a moment before it frames new windows:
  // a first window shows when it does.
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("probe"));
    probe.show();
    QTRY_VERIFY_WITH_TIMEOUT(!FrameExtents(probe.winId()).isNull(), 20000);
  }

  void captionShowsWhole_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    const int ok = static_cast<int>(vcl::TMsgButtons::Ok);
    const int none = static_cast<int>(vcl::TMsgIcon::None);
    QTest::newRow("変換終了") << "Lumenfold"
                              << "変換終了" << none << ok;
    QTest::newRow("open error") << "Lumenfold"
                                << "書込ﾌｧｲﾙ open error" << none << ok;
    QTest::newRow("nothing to process") << "Lumenfold"
                                        << "処理するﾌｧｲﾙがありません" << none << ok;
    QTest::newRow("a one-letter message") << "Lumenfold"
                                          << "x" << none << ok;
    QTest::newRow("an exception") << "Lumenfold"
                                  << "Disk not ready." << static_cast<int>(vcl::TMsgIcon::Stop)
                                  << ok;
    QTest::newRow("the question") << "上書き確認"
                                  << "/a/DSC.htm\nこのﾌｧｲﾙはすでに存在します。\n\n上書きしますか？"
                                  << static_cast<int>(vcl::TMsgIcon::Exclamation)
                                  << static_cast<int>(vcl::TMsgButtons::YesNo);
  }
  void captionShowsWhole() {
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    vcl::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = static_cast<vcl::TMsgIcon>(icon);
    request.buttons = static_cast<vcl::TMsgButtons>(buttons);
    QMargins extents;
    int client_width = 0;
    testing::WhenShown<QMessageBox>([&](QMessageBox* box) {
      // Openbox frames the box a moment after it maps.
      QTRY_VERIFY_WITH_TIMEOUT(!(extents = FrameExtents(box->winId())).isNull(), 20000);
      client_width = box->width();
      if (qEnvironmentVariableIsSet("LUMENFOLD_SHOT")) {
        QProcess::execute(QStringLiteral("import"), {"-window", "root",
                                                     qEnvironmentVariable("LUMENFOLD_SHOT") +
                                                         QTest::currentDataTag() + ".png"});
      }
    });
    vcl::QtDialogHost().ShowMessageBox(request);
    QVERIFY(!extents.isNull());
    const int title_bar = extents.top();
    const int sides = extents.left() + extents.right();
    const int frame_width = client_width + sides;
    const int caption_width = QFontMetrics(OpenboxTitleFont()).horizontalAdvance(caption);
    const int needed = caption_width + 5 * title_bar + sides;
    qInfo("frame %d, client %d, title bar %d, caption %d: needs %d", frame_width, client_width,
          title_bar, caption_width, needed);
    QVERIFY2(frame_width >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(frame_width).arg(needed)));
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::MessageBoxCaptionTest)
#include "message_box_caption_test.moc"
