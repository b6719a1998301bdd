// The background colour choice: the swatch follows the selection, and a
// click on the strip or the swatch moves on to the next colour.
#include <QTest>
#include <memory>

#include "form1.h"
#include "gui_test_main.h"
#include "lumenfold/posix_file_system.h"

namespace lumenfold {

class ColourSelectorTest : public QObject {
  Q_OBJECT

 private:
  PosixFileSystem files_;  // Outlives the window that lists and writes through it.
  std::unique_ptr<TForm1> form_;

  // Label10's caption is the colour's name shown on the swatch.
  QString Swatch() const { return form_->Label10->Caption(); }
  QColor SwatchColour() const { return form_->Label10->palette().color(QPalette::Window); }
  // Finds the control by object name and clicks 2 px inside its top-left corner.
  void ClickOn(const char* control) {
    QWidget* widget = form_->findChild<QWidget*>(QString::fromLatin1(control));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
  }

 private slots:
  // Each test gets a fresh window, so each starts from the form's initial choice, index 3
  // (yellow).
  void init() { form_ = std::make_unique<TForm1>(vcl::Application, files_); }
  void cleanup() { form_.reset(); }

  // One row per radio button: its index, the caption the swatch should show, and the background
  // colour it should take.
  void swatchFollowsEveryButton_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("white") << 0 << QStringLiteral("ホワイト") << QColor(255, 255, 255);
    QTest::newRow("cyan") << 1 << QStringLiteral("シアン") << QColor(0, 255, 255);
    QTest::newRow("magenta") << 2 << QStringLiteral("マゼンタ") << QColor(255, 0, 255);
    QTest::newRow("yellow") << 3 << QStringLiteral("イエロー") << QColor(255, 255, 0);
    QTest::newRow("red") << 4 << QStringLiteral("レッド") << QColor(255, 0, 0);
    QTest::newRow("green") << 5 << QStringLiteral("グリーン") << QColor(0, 255, 0);
    QTest::newRow("blue") << 6 << QStringLiteral("ブルー") << QColor(0, 0, 255);
    QTest::newRow("grey") << 7 << QStringLiteral("グレー") << QColor(128, 128, 128);
  }
  void swatchFollowsEveryButton() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    // The user's own click on the radio button.
    QTest::mouseClick(form_->RadioGroup1->Button(index), Qt::LeftButton, {}, QPoint(7, 7));
    QCOMPARE(form_->RadioGroup1->ItemIndex(), index);
    QCOMPARE(Swatch(), text);
    QCOMPARE(SwatchColour(), colour);
    // Whatever the colour, the text stays black and the swatch keeps its 81 by 25 size.
    QCOMPARE(form_->Label10->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(form_->Label10->size(), QSize(81, 25));
  }

  void clicksCycleThroughTheColours_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Image1") << QStringLiteral("Image1");
    QTest::newRow("Label10") << QStringLiteral("Label10");
  }
  void clicksCycleThroughTheColours() {
    QFETCH(QString, control);
    // Captions in button order, the same order as the rows of swatchFollowsEveryButton_data.
    static const char* const names[8] = {"ホワイト", "シアン", "マゼンタ", "イエロー",
                                         "レッド",   "グリーン", "ブルー", "グレー"};
    // Eight clicks go once round the eight colours from yellow. For example, click 5 gives (3 + 5)
    // % 8 = 0, white, and click 8 gives 11 % 8 = 3, yellow again.
    QCOMPARE(form_->RadioGroup1->ItemIndex(), 3);
    for (int click = 1; click <= 8; ++click) {
      ClickOn(qPrintable(control));
      const int expected = (3 + click) % 8;
      QCOMPARE(form_->RadioGroup1->ItemIndex(), expected);
      // The button itself must show as checked, not only the group's index.
      QCOMPARE(form_->RadioGroup1->Button(expected)->isChecked(), true);
      QCOMPARE(Swatch(), QString::fromUtf8(names[expected]));
    }
  }

  void clickPlaceDoesNotMatter() {
    // Yellow is selected; the white square at the strip's left end still
    // only moves on by one, to red.
    QTest::mouseClick(form_->Image1, Qt::LeftButton, {}, QPoint(7, 8));
    QCOMPARE(form_->RadioGroup1->ItemIndex(), 4);
    QCOMPARE(Swatch(), QStringLiteral("レッド"));
    // The label's bottom-right pixel in its 81 by 25 size also moves on by exactly one.
    QTest::mouseClick(form_->Label10, Qt::LeftButton, {}, QPoint(80, 24));
    QCOMPARE(form_->RadioGroup1->ItemIndex(), 5);
  }

  void noSelection() {
    // With no button selected, the handler is called directly, since there is no button to click.
    form_->RadioGroup1->SetItemIndex(-1);
    QCOMPARE(form_->RadioGroup1->ItemIndex(), -1);
    form_->RadioGroup1Click(form_->RadioGroup1);
    // The swatch keeps showing yellow, and the next click then selects index 0, white.
    QCOMPARE(Swatch(), QStringLiteral("イエロー"));
    QCOMPARE(SwatchColour(), QColor(255, 255, 0));
    ClickOn("Label10");
    QCOMPARE(form_->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Swatch(), QStringLiteral("ホワイト"));
    QCOMPARE(SwatchColour(), QColor(255, 255, 255));
  }

  // Clicking both cycling controls leaves Edit5, the RadioGroup2 choice and the disabled BitBtn4
  // as they were, and shows no message box.
  void selectorTouchesNothingElse() {
    const QString edit5 = form_->Edit5->Text();
    const int size = form_->RadioGroup2->ItemIndex();
    ClickOn("Image1");
    ClickOn("Label10");
    QCOMPARE(form_->Edit5->Text(), edit5);
    QCOMPARE(form_->RadioGroup2->ItemIndex(), size);
    QVERIFY(!form_->BitBtn4->isEnabled());
    QVERIFY(testing::Dialogs().boxes.empty());
  }
};

}  // namespace lumenfold

// Runs every private slot of the class under the project's GUI test entry point.
LUMENFOLD_GUI_TEST_MAIN(lumenfold::ColourSelectorTest)
#include "colour_selector_test.moc"
