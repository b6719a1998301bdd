// Qt's own texts in the desktop's language: run under LANG=ja_JP.UTF-8,
// the real file dialog and message box speak Japanese.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_main.h"
#include "when_shown.h"
#include "vcl/qt_dialog_host.h"

namespace lumenfold {
namespace {

using testing::WhenShown;

// An empty string when there is no such label, so a missing label fails the comparison that
// follows instead of crashing.
QString TextOf(QWidget* parent, const char* name) {
  auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

}  // namespace

class QtTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  // A failure in initTestCase stops the whole run, and every later check assumes the Japanese
  // locale.
  void initTestCase() { QCOMPARE(QLocale().language(), QLocale::Japanese); }

  void overwriteQuestionAnswersInJapanese() {
    vcl::MessageBoxRequest request;
    request.caption = QStringLiteral("Lumenfold");
    request.text = QStringLiteral("上書きしますか?");
    request.buttons = vcl::TMsgButtons::YesNo;
    request.default_button = vcl::TModalResult::No;
    WhenShown<QMessageBox>([](QMessageBox* box) {
      // The "(&Y)" mnemonic is part of the translated button text.
      QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
      QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
      // Clicking Yes goes against the No default. A Yes result therefore shows that the clicked
      // button is what gets returned.
      box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(vcl::QtDialogHost().ShowMessageBox(request), vcl::TModalResult::Yes);
  }

  void fileDialogsSpeakJapanese_data() {
    // Each row gives the dialog kind and the text its accept button must show.
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << false << QStringLiteral("開く(&O)");
    QTest::newRow("save") << true << QStringLiteral("保存(&S)");
  }
  void fileDialogsSpeakJapanese() {
    QFETCH(bool, save);
    QFETCH(QString, accept);
    QTemporaryDir folder;
    vcl::FileDialogRequest request;
    request.kind = save ? vcl::TFileDialogKind::Save : vcl::TFileDialogKind::Open;
    request.filters = {{QStringLiteral("*.*"), {QStringLiteral("*.*")}}};
    request.initial_dir = folder.path();
    WhenShown<QFileDialog>([accept](QFileDialog* dialog) {
      QCOMPARE(TextOf(dialog, "lookInLabel"), QStringLiteral("アドレス:"));
      QCOMPARE(TextOf(dialog, "fileNameLabel"), QStringLiteral("ファイル名(&N):"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      // A dialog holds either an Open or a Save button depending on its kind, so this compares
      // whichever one exists.
      QCOMPARE(buttons->button(QDialogButtonBox::Open) ? buttons->button(QDialogButtonBox::Open)->text()
                                                      : buttons->button(QDialogButtonBox::Save)->text(),
               accept);
      QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
      // The title must not fall back to the English word.
      QVERIFY(!dialog->windowTitle().contains(QStringLiteral("Save")));
    });
    // The callback leaves the dialog open, so WhenShown rejects it and the answer is empty.
    QVERIFY(!vcl::QtDialogHost().RunFileDialog(request));
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::QtTranslationTest)
#include "qt_translation_test.moc"
