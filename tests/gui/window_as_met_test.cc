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

QString SpokenDescription(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Description) : QStringLiteral("(no interface)");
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

  // Typed out here, independently of the window's tables: a screen
  // reader is told the hint as written, tags as text and the trailing blank
  // kept, never the tool tip's markup.
  void screenReadersHearTheHintAsWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString folder = QStringLiteral("取込む画像の存在するﾃﾞｨﾚｸﾄﾘ の パス名を表示しています");
    QTest::newRow("Label1") << "Label1" << "Ver 1.81 1999-02-02 by the Lumenfold authors";
    QTest::newRow("Label5") << "Label5" << folder;
    QTest::newRow("Label10") << "Label10"
                             << "背景色に指定した色に近いものを表示しています。クリック毎に背景色指定が変更されます。";
    QTest::newRow("Label11") << "Label11" << folder;
    QTest::newRow("Edit1") << "Edit1" << "タイトルを指定します。";
    QTest::newRow("Edit2 <BR>") << "Edit2" << "タイトルに続く文章を入力します。改行は <BR> として入力します。";
    QTest::newRow("Edit3 <BR>") << "Edit3" << "ﾍﾟｰｼﾞｸﾘｴｰﾀｰの情報用。改行は <BR> として入力します。";
    QTest::newRow("Edit4") << "Edit4" << "壁紙に指定するファイルを ここで指定できます。";
    QTest::newRow("Edit5") << "Edit5" << "作成する HTML ファイル名を ここで指定できます。";
    QTest::newRow("BitBtn2") << "BitBtn2" << "ﾃﾞｨﾚｸﾄﾘ内のどれか１ファイルを指定してください。";
    QTest::newRow("BitBtn3") << "BitBtn3"
                             << "壁紙を指定します ここで選択したファイルは 右の入力フィールドに "
                                "絶対アドレス指定表示で入ります。 必要に応じ 相対アドレスに変更してください。";
    QTest::newRow("BitBtn4") << "BitBtn4" << "ファイルを指定し ＨＴＭＬ を生成します。";
    QTest::newRow("ListBox1, trailing blank")
        << "ListBox1" << "画像ファイル リストです。（ここをクリックしても何ら意味はありません） ";
    QTest::newRow("Image1") << "Image1" << "クリック毎に背景色指定が変更されます。";
    QTest::newRow("RadioGroup1") << "RadioGroup1" << "背景色を変更します。";
    QTest::newRow("RadioGroup2") << "RadioGroup2" << "画像サイズを指定します。";
    QTest::newRow("CheckBox1 <HR>") << "CheckBox1" << "コメント省略時も 横罫線<HR>を 省略せず表示します。";
    QTest::newRow("CheckBox2") << "CheckBox2" << "ファイル名と 次の画像の間を一行あけます。";
    QTest::newRow("CheckBox3") << "CheckBox3" << "ファイル名を 非表示扱いにします。";
    QTest::newRow("CheckBox4") << "CheckBox4" << "最下部にページの作成日を入れます。";
    // No hint shows on these, so none is told.
    for (const char* name : {"Label2", "Label3", "Label4", "Label6", "Label7", "Label8", "Label9",
                             "BitBtn1", "GroupBox1"}) {
      QTest::newRow(name) << name << QString();
    }
  }
  void screenReadersHearTheHintAsWritten() {
    QFETCH(QString, name);
    QFETCH(QString, description);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(SpokenDescription(widget), description);
    // The tool tip still draws the same text, tags and all.
    if (!description.isEmpty()) QVERIFY(widget->toolTip().contains(description.toHtmlEscaped()));
  }

  void aHintTurnedOffIsNotToldEither() {
    form_->Edit1->SetShowHint(false);
    QCOMPARE(SpokenDescription(form_->Edit1), QString());
    QVERIFY(form_->Edit1->toolTip().isEmpty());
    form_->Edit1->SetShowHint(true);
    QCOMPARE(SpokenDescription(form_->Edit1), QStringLiteral("タイトルを指定します。"));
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
