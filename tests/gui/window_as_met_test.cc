// The window through the Qt parts a user meets: the tool tips as Qt draws
// them, the real file dialog, and what a screen reader is told.
#include <QAccessible>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "form1_tables.h"
#include "vcl/qt_dialog_host.h"
#include "when_shown.h"
#include "window_fixture.h"

namespace lumenfold {
namespace {

// The label Qt shows a tool tip in, while one is shown.
QLabel* ShownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible()) {
      return qobject_cast<QLabel*>(widget);
    }
  }
  return nullptr;
}

// The text a label shows, read the way the label reads its own text.
QString AsDrawn(const QLabel& label) {
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!rich) return label.text();
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

QString SpokenName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace

class WindowAsMetTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { SetUpWindow(); }
  void cleanup() {
    QToolTip::hideText();
    TearDownWindow();
  }

  void hintsShowAsWrittenOnOneLine_data() {
    QTest::addColumn<QString>("name");
    for (const form1::TextRow& row : form1::kTexts) {
      if (row.hint && row.show_hint) QTest::newRow(row.name) << QString::fromUtf8(row.name);
    }
  }
  void hintsShowAsWrittenOnOneLine() {
    QFETCH(QString, name);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    auto* widget = form_->findChild<QWidget*>(name);
    const QPoint inside(2, 2);
    QHelpEvent rest(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &rest);
    QLabel* tip = nullptr;
    QTRY_VERIFY((tip = ShownToolTip()) != nullptr);
    QCOMPARE(AsDrawn(*tip), vcl::AsControl(widget)->Hint());
    // One line: no break at "<BR>", no rule for "<HR>", no wrapping of the
    // long ones.
    QVERIFY2(tip->height() < 2 * tip->fontMetrics().lineSpacing(), qPrintable(QString::number(tip->height())));
  }

  void hintsKeepTheirTags() {
    for (vcl::TControl* control : {vcl::AsControl(form_->Edit2), vcl::AsControl(form_->Edit3)}) {
      QVERIFY(control->Hint().contains(QStringLiteral("<BR>")));
    }
    QVERIFY(form_->CheckBox1->Hint().contains(QStringLiteral("<HR>")));
  }

  // The real dialog, with a name typed into it that no file has: the empty
  // folder scans and counts nothing.
  void emptyFolderScansByATypedName() {
    vcl::Application->SetDialogHost(std::make_unique<vcl::QtDialogHost>());
    form_->OpenDialog1->InitialDir = QFile::decodeName(dir_->folder().c_str());
    form_->show();
    testing::WhenShown<QFileDialog>([](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("any.jpg"));
      testing::DismissUnexpectedBox();  // "file not found" would fail here
      QTest::keyClick(edit, Qt::Key_Return);
    });
    form_->BitBtn2->click();
    QCOMPARE(form_->Label9->Caption(), QStringLiteral("0 個 "));
    QCOMPARE(form_->Label5->Caption(), QFile::decodeName(dir_->folder().c_str()));
    QCOMPARE(form_->Label7->Caption(), QStringLiteral("*.jpg *.jpeg *.gif"));
    QVERIFY(form_->BitBtn4->Enabled());
    QCOMPARE(form_->OpenDialog1->FileName, QFile::decodeName((dir_->folder() + "any.jpg").c_str()));
  }

  void aNewScanShowsItsFirstName() {
    for (int i = 0; i < 40; ++i) testing::Touch(*dir_, {"p" + std::to_string(100 + i) + ".jpg"});
    form_->show();
    Scan(dir_->folder(), 1);
    form_->ListBox1->scrollToBottom();
    QVERIFY(form_->ListBox1->indexAt(QPoint(2, 2)).row() > 0);
    Scan(dir_->folder(), 1);
    QCOMPARE(form_->ListBox1->indexAt(QPoint(2, 2)).row(), 0);
  }

  void screenReadersHearWhatEachControlIs() {
    QCOMPARE(SpokenName(form_->Edit1), QStringLiteral("タイトル"));
    QCOMPARE(SpokenName(form_->Edit2), QStringLiteral("コメント(上部)"));
    QCOMPARE(SpokenName(form_->Edit3), QStringLiteral("コメント(下部)"));
    QCOMPARE(SpokenName(form_->Edit4), QStringLiteral("壁紙ファイル"));
    QCOMPARE(SpokenName(form_->Edit5), QStringLiteral("HTML ファイル名"));
    QCOMPARE(SpokenName(form_->ListBox1), QStringLiteral("画像ファイル リスト"));
    QCOMPARE(SpokenName(form_->Label9), QStringLiteral("画像ファイル数"));
    QCOMPARE(SpokenName(form_->Label10), QStringLiteral("背景色 イエロー"));
    // The swatch's name follows the colour; the count's follows the scan.
    form_->Image1->OnClick(form_->Image1);
    QCOMPARE(SpokenName(form_->Label10), QStringLiteral("背景色 レッド"));
    testing::Touch(*dir_, {"a.jpg", "b.gif"});
    Scan(dir_->folder(), 1);
    QCOMPARE(SpokenName(form_->Label9), QStringLiteral("画像ファイル数 2 個"));
    // Nothing of it shows.
    QCOMPARE(form_->Label10->Caption(), QStringLiteral("レッド"));
    QCOMPARE(form_->Label9->Caption(), QStringLiteral("2 個 "));
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::WindowAsMetTest)
#include "window_as_met_test.moc"
