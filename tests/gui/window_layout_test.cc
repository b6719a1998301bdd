// The main window as built: every control's class, place, size, tab order,
// text and font, typed out here a second time, independently of the tables
// the window is built from, so that a slip in those tables fails; plus the layout
// rules that no single row says.
#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <memory>

#include "form1.h"
#include "form1_tables.h"
#include "gui_test_main.h"
#include "lumenfold/posix_file_system.h"

namespace lumenfold {
namespace {

// Tries each control class in turn for its caption or text. Classes without one, such as the list
// box and image, give an empty string, which their rows in texts_data expect.
QString Text(const QWidget* widget) {
  if (auto* label = qobject_cast<const vcl::TLabel*>(widget)) return label->Caption();
  if (auto* edit = qobject_cast<const vcl::TEdit*>(widget)) return edit->Text();
  if (auto* button = qobject_cast<const vcl::TBitBtn*>(widget)) return button->Caption();
  if (auto* check = qobject_cast<const vcl::TCheckBox*>(widget)) return check->Caption();
  if (auto* group = qobject_cast<const vcl::TGroupBox*>(widget)) return group->Caption();
  if (auto* radio = qobject_cast<const vcl::TRadioGroup*>(widget)) return radio->Caption();
  return {};
}

// One control as expected. left and top are relative to the parent widget. For auto-sized labels
// the width is not used and is measured instead.
struct Described {
  const char* name;
  const char* cls;
  const char* parent;  // empty: the window
  int left, top, width, height;
  int tab_order;  // -1: none
};

// In the order the window creates them.
constexpr Described kDescribed[] = {
    {"Label1", "vcl::TLabel", "", 8, 8, 196, 23, -1},
    {"Label2", "vcl::TLabel", "", 8, 44, 70, 19, -1},
    {"Label5", "vcl::TLabel", "", 161, 150, 8, 15, -1},
    {"Label6", "vcl::TLabel", "", 104, 176, 48, 15, -1},
    {"Label7", "vcl::TLabel", "", 161, 176, 8, 15, -1},
    {"Label8", "vcl::TLabel", "", 16, 208, 62, 15, -1},
    {"Label9", "vcl::TLabel", "", 24, 232, 8, 15, -1},
    {"Label4", "vcl::TLabel", "", 8, 98, 78, 15, -1},
    {"Label3", "vcl::TLabel", "", 8, 74, 78, 15, -1},
    {"Label11", "vcl::TLabel", "", 121, 390, 8, 15, -1},
    {"Edit1", "vcl::TEdit", "", 88, 42, 393, 27, 0},
    {"BitBtn1", "vcl::TBitBtn", "", 312, 8, 113, 25, 15},
    {"BitBtn2", "vcl::TBitBtn", "", 8, 144, 145, 25, 7},
    {"BitBtn4", "vcl::TBitBtn", "", 8, 328, 97, 89, 13},
    {"Edit5", "vcl::TEdit", "", 112, 394, 369, 23, 14},
    {"ListBox1", "vcl::TListBox", "", 112, 200, 369, 81, 8},
    {"GroupBox1", "vcl::TGroupBox", "", 112, 320, 249, 65, 11},
    {"Image1", "vcl::TImage", "GroupBox1", 104, 48, 129, 17, -1},
    {"Label10", "vcl::TLabel", "GroupBox1", 8, 24, 81, 25, -1},
    {"RadioGroup1", "vcl::TRadioGroup", "GroupBox1", 96, 16, 145, 33, 0},
    {"RadioGroup2", "vcl::TRadioGroup", "", 368, 320, 113, 65, 12},
    {"Edit3", "vcl::TEdit", "", 88, 96, 393, 23, 2},
    {"Edit2", "vcl::TEdit", "", 88, 72, 393, 23, 1},
    {"CheckBox1", "vcl::TCheckBox", "", 16, 122, 65, 17, 3},
    {"CheckBox2", "vcl::TCheckBox", "", 96, 122, 105, 17, 4},
    {"CheckBox4", "vcl::TCheckBox", "", 368, 122, 105, 17, 6},
    {"CheckBox3", "vcl::TCheckBox", "", 216, 122, 137, 17, 5},
    {"BitBtn3", "vcl::TBitBtn", "", 8, 288, 97, 25, 9},
    {"Edit4", "vcl::TEdit", "", 112, 290, 369, 23, 10},
};

// The names of `parent`'s child controls, in the order they were created.
QStringList ChildControls(const QWidget& parent) {
  // Keeps only children that AsControl recognises, so Qt's own helper children do not count.
  // children() keeps the order of creation, which is also the stacking order.
  QStringList names;
  for (QObject* child : parent.children()) {
    if (child->isWidgetType() && vcl::AsControl(static_cast<QWidget*>(child))) names << child->objectName();
  }
  return names;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private:
  // Declared before form_, so it is destroyed after the window.
  PosixFileSystem files_;  // Outlives the window that lists and writes through it.
  std::unique_ptr<TForm1> form_;

  // findChild searches the whole tree, so it also finds GroupBox1's children.
  QWidget* Control(const char* name) const {
    return form_->findChild<QWidget*>(QString::fromUtf8(name));
  }

 private slots:
  // Each test function, and each data row of a data-driven one, gets a fresh window between init
  // and cleanup.
  void init() { form_ = std::make_unique<TForm1>(vcl::Application, files_); }
  void cleanup() { form_.reset(); }

  void window() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Lumenfold"));
    // With the frame and title bar of the comment below, the inside size is 508-8 = 500 wide and
    // 451-8-19 = 424 high.
    QCOMPARE(form_->pos(), QPoint(59, 2));
    // 508 x 451 outside, with a 4-pixel frame and a 19-pixel title bar.
    QCOMPARE(form_->size(), QSize(508 - 2 * 4, 451 - 2 * 4 - 19));
    // No layout: every control is placed by fixed geometry, which
    // controlsKeepTheirPlacesWhenResized relies on.
    QCOMPARE(form_->layout(), nullptr);
    const QList<QSize> icon_sizes = form_->windowIcon().availableSizes();
    QVERIFY(icon_sizes.contains(QSize(32, 32)));
    QVERIFY(icon_sizes.contains(QSize(16, 16)));
  }

  void controls_data() {
    QTest::addColumn<int>("row");
    // Only the row index is passed, so controls() reads the whole Described entry from the table.
    for (int i = 0; i < static_cast<int>(std::size(kDescribed)); ++i) {
      QTest::newRow(kDescribed[i].name) << i;
    }
  }
  void controls() {
    QFETCH(int, row);
    const Described& expected = kDescribed[row];
    QWidget* widget = Control(expected.name);
    QVERIFY(widget);
    // The exact class name is compared, namespace included, as in "vcl::TLabel".
    QCOMPARE(widget->metaObject()->className(), expected.cls);
    // For rows on the window, this requires the window's own object name to be empty, matching the
    // empty parent field.
    QCOMPARE(widget->parentWidget()->objectName(), QString::fromUtf8(expected.parent));
    // The parent must also belong to this window.
    QCOMPARE(widget->parentWidget()->window(), form_.get());
    QCOMPARE(widget->pos(), QPoint(expected.left, expected.top));
    vcl::TControl* control = vcl::AsControl(widget);
    // -1 marks a control without a tab order.
    QCOMPARE(control->TabOrder(), expected.tab_order);
    auto* label = qobject_cast<vcl::TLabel*>(widget);
    // An auto-sized label's width follows its font, so the table's width is ignored here.
    if (label && label->AutoSize()) {
      // A label measures its caption, or one blank when it has none.
      const QFontMetrics metrics(label->font());
      // An empty caption, as on Label5, is measured as one blank, so the label keeps a width.
      const QString measured = label->Caption().isEmpty() ? QStringLiteral(" ") : label->Caption();
      // It takes in the lean of an italic face, so no letter is cut.
      const int ink_right = metrics.boundingRect(measured).right() + 1;
      // The expected width is whichever is wider, the advance or the ink.
      QCOMPARE(widget->width(), std::max(metrics.horizontalAdvance(measured), ink_right));
      // It is as high as its font: Label1's 23-pixel bold italic included.
      QCOMPARE(widget->height(), expected.height);
    } else {
      // Every other control must match the table's size exactly.
      QCOMPARE(widget->size(), QSize(expected.width, expected.height));
    }
    // isVisibleTo holds for a control that would show with the window, even though the window
    // itself is not shown here.
    QVERIFY(widget->isVisibleTo(form_.get()));
  }

  // Every control the window has is one described, created in the
  // described order (a later one lies over an earlier one).
  void controlsAreCreatedInTheDescribedOrder() {
    QStringList on_window;
    QStringList in_group;
    // Rows with a non-empty parent go to the group list, the others to the window list, each
    // keeping the table's order.
    for (const Described& row : kDescribed) (*row.parent ? in_group : on_window) << row.name;
    QCOMPARE(ChildControls(*form_), on_window);
    QCOMPARE(ChildControls(*form_->GroupBox1), in_group);
  }

  void texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Typed out here, independently of the window's tables. Controls with no text expect an empty
    // string.
    const struct {
      const char* name;
      const char* text;
    } rows[] = {
        {"Label1", "Lumenfold"},     {"Label2", "<TITLE>"},   {"Label3", "ｺﾒﾝﾄ(上部)"},
        {"Label4", "ｺﾒﾝﾄ(下部)"},    {"Label5", ""},          {"Label6", "filter"},
        {"Label7", ""},              {"Label8", "画像ﾌｧｲﾙ"},  {"Label9", ""},
        {"Label10", "イエロー"},  // the swatch names the colour selected at load
        {"Label11", ""},             {"Edit1", ""},           {"Edit2", ""},
        {"Edit3", ""},               {"Edit4", ""},           {"Edit5", "DSC.htm"},
        {"BitBtn1", "ﾌﾟﾛｸﾞﾗﾑ終了"},  {"BitBtn2", "画像ﾃﾞｨﾚｸﾄﾘ指定"}, {"BitBtn3", "壁紙指定"},
        {"BitBtn4", "HTML 生成"},    {"GroupBox1", "背景色"}, {"RadioGroup1", ""},
        {"RadioGroup2", "画像サイズ"}, {"CheckBox1", "横罫線"}, {"CheckBox2", "ゆったり表示"},
        {"CheckBox3", "ファイル名非表示"}, {"CheckBox4", "作成日 記録"},
    };
    // The row name doubles as the object name looked up.
    for (const auto& row : rows) QTest::newRow(row.name) << row.name << QString::fromUtf8(row.text);
  }
  void texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(Text(widget), text);
    // The hints themselves are typed out where screen readers hear them.
    const vcl::TControl& control = *vcl::AsControl(widget);
    // A control whose ShowHint is off must have no tool tip at all. One whose ShowHint is on gets
    // its hint through PlainToolTip.
    QCOMPARE(widget->toolTip(), control.ShowHint() ? vcl::PlainToolTip(control.Hint()) : QString());
  }

  // Written out here rather than taken from the tables: the twenty
  // controls that show a hint.
  void hintsShowOnTwentyControls() {
    const QStringList expected{
        "Label1",   "Label5",   "Label10", "Label11",  "Edit1",       "Edit2",       "Edit3",
        "Edit4",    "Edit5",    "BitBtn2", "BitBtn3",  "BitBtn4",     "ListBox1",    "Image1",
        "RadioGroup1", "RadioGroup2", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"};
    QStringList showing;
    // Walks the window's own control table and collects every control with a non-empty tool tip.
    for (const form1::ControlRow& row : form1::kControls) {
      if (!Control(row.name)->toolTip().isEmpty()) showing << QString::fromUtf8(row.name);
    }
    showing.sort();
    QStringList sorted = expected;
    sorted.sort();
    // Both lists are sorted, so only membership is compared, not order.
    QCOMPARE(showing, sorted);
  }

  void label1() {
    QCOMPARE(form_->Label1->Caption(), QStringLiteral("Lumenfold"));
    // Only the start is checked, because the hint goes on past the date.
    QVERIFY(form_->Label1->Hint().startsWith(QStringLiteral("Ver 1.81 1999-02-02 ")));
    QVERIFY(form_->Label1->font().bold());
    QVERIFY(form_->Label1->font().italic());
    // Blue text on cyan. The cyan shows only because autoFillBackground paints it.
    QCOMPARE(form_->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(form_->Label1->palette().color(QPalette::Window), QColor(0, 255, 255));
    QVERIFY(form_->Label1->autoFillBackground());
  }

  void fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("background");  // invalid: the parent's or the class's
    // The two faces the tables name, as installed: ＭＳ ゴシック and
    // ＭＳ Ｐゴシック.
    const QString gothic = QStringLiteral("IPAGothic");
    // The proportional face, used for Label10, BitBtn4, CheckBox2 and CheckBox3.
    const QString pgothic = QStringLiteral("IPAPGothic");
    const QColor black(0, 0, 0), navy(0, 0, 128), blue(0, 0, 255), red(255, 0, 0);
    // The application's button colour, expected behind Label9, GroupBox1 and RadioGroup1.
    const QColor face = QApplication::palette().color(QPalette::Button);
    // An invalid colour means the row makes no background check of its own.
    const QColor none;
    QTest::newRow("Label1") << "Label1" << gothic << 23 << blue << true << true << QColor(0, 255, 255);
    QTest::newRow("Label2") << "Label2" << gothic << 19 << black << false << false << none;
    for (const char* name : {"Label3", "Label4", "Label6", "Label8"}) {
      QTest::newRow(name) << name << gothic << 15 << black << false << false << none;
    }
    for (const char* name : {"Label5", "Label7", "Label11"}) {
      QTest::newRow(name) << name << gothic << 15 << navy << false << false << none;
    }
    QTest::newRow("Label9") << "Label9" << gothic << 15 << red << false << false << face;
    // Yellow, the swatch of the colour selected at load.
    QTest::newRow("Label10") << "Label10" << pgothic << 21 << black << true << false << QColor(255, 255, 0);
    QTest::newRow("Edit1") << "Edit1" << gothic << 19 << black << true << false << none;
    for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "ListBox1", "BitBtn1", "BitBtn2", "BitBtn3",
                             "CheckBox1", "CheckBox4"}) {
      QTest::newRow(name) << name << gothic << 15 << black << false << false << none;
    }
    QTest::newRow("BitBtn4") << "BitBtn4" << pgothic << 13 << blue << true << false << none;
    for (const char* name : {"CheckBox2", "CheckBox3"}) {
      QTest::newRow(name) << name << pgothic << 15 << black << false << false << none;
    }
    QTest::newRow("GroupBox1") << "GroupBox1" << gothic << 12 << black << false << false << face;
    QTest::newRow("RadioGroup1") << "RadioGroup1" << gothic << 12 << black << false << false << face;
    QTest::newRow("RadioGroup2") << "RadioGroup2" << gothic << 12 << black << false << false << none;
  }
  void fonts() {
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(int, height);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, background);
    QWidget* widget = Control(name.toUtf8().constData());
    QVERIFY(widget);
    QCOMPARE(widget->font().family(), face);
    // QFontInfo reports the face actually resolved, so equal names mean the face is installed
    // rather than substituted.
    QCOMPARE(QFontInfo(widget->font()).family(), face);  // installed
    // Heights are pixel sizes, not point sizes.
    QCOMPARE(widget->font().pixelSize(), height);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().italic(), italic);
    // The foreground colour is read from the active group, the state a control shows in when
    // enabled.
    QCOMPARE(widget->palette().color(QPalette::Active, widget->foregroundRole()), colour);
    if (background.isValid()) {
      QVERIFY(widget->autoFillBackground());
      QCOMPARE(widget->palette().color(QPalette::Window), background);
    }
    // Every label is opaque, with its own colour or its parent's.
    if (auto* label = qobject_cast<vcl::TLabel*>(widget)) {
      // Every label fills its background. When the row names no colour, the fill must equal the
      // parent's colour, so a label inside GroupBox1 takes the group's colour.
      QVERIFY(label->autoFillBackground());
      if (!background.isValid()) {
        QCOMPARE(label->palette().color(QPalette::Window),
                 label->parentWidget()->palette().color(QPalette::Window));
      }
    }
  }

  void disabledTextIsGreyed() {
    // A font colour must not survive disabling, or Label6 and Label8 would
    // not look greyed.
    QVERIFY(!form_->Label6->isEnabled());
    // The disabled text colour must differ from the black set for enabled text.
    QVERIFY(form_->Label6->palette().color(QPalette::Disabled, QPalette::WindowText) !=
            QColor(0, 0, 0));
  }

  void radioGroupItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("item_index");
    // RadioGroup1 lays its eight items in eight columns. Item index 3 is イエロー, the text Label10
    // shows at load.
    QTest::newRow("RadioGroup1") << "RadioGroup1"
                                 << QStringList{"ホワイト", "シアン", "マゼンタ", "イエロー", "レッド", "グリーン",
                                                "ブルー", "グレー"}
                                 << 8 << 3;
    // RadioGroup2 has a single column of four items, with the fourth, index 3, selected.
    QTest::newRow("RadioGroup2") << "RadioGroup2"
                                 << QStringList{"原  寸", "256x192 × ２", "160x120 × ３", "128x 96 × ４"} << 1
                                 << 3;
  }
  void radioGroupItems() {
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(int, columns);
    QFETCH(int, item_index);
    auto* group = form_->findChild<vcl::TRadioGroup*>(name);
    QVERIFY(group);
    QCOMPARE(group->Items(), items);
    QCOMPARE(group->Columns(), columns);
    QCOMPARE(group->ItemIndex(), item_index);
    QVERIFY(group->TabStop());
  }

  void sizeItemsAreExact() {
    // Written with code-point escapes so the multiplication sign and the full-width digits are
    // checked by value, not by how they look in the source.
    QCOMPARE(form_->RadioGroup2->Items(),
             (QStringList{QStringLiteral("原  寸"), QStringLiteral("256x192 \u00D7 \uFF12"),
                          QStringLiteral("160x120 \u00D7 \uFF13"), QStringLiteral("128x 96 \u00D7 \uFF14")}));
  }

  // Four rows in 65 pixels are lower than the usual round indicator: the
  // indicator shrinks to its row rather than the rows overlapping.
  void sizeButtonsDoNotOverlap() {
    const QRect group = form_->RadioGroup2->rect();
    QCOMPARE(group.size(), QSize(113, 65));
    for (int i = 0; i < 4; ++i) {
      QRadioButton* button = form_->RadioGroup2->Button(i);
      // Each button lies inside the group and clear of the one above it.
      QVERIFY(group.contains(button->geometry()));
      if (i > 0) QVERIFY(!button->geometry().intersects(form_->RadioGroup2->Button(i - 1)->geometry()));
      QStyleOptionButton option;
      option.initFrom(button);
      // The indicator's size is asked of the style with the button's own options, as it is drawn.
      const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
      // Drawn one pixel down from the middle, it still ends inside its row.
      QVERIFY2(indicator.height() < button->height(), qPrintable(QString::number(indicator.height())));
      // The shrunken indicator must still be at least 8 pixels high.
      QVERIFY(indicator.height() >= 8);
    }
  }

  // The eight bare buttons stand in 16-pixel columns over the eight colour
  // squares, too narrow for any item text to show.
  void colourButtonsStandOverTheirSquares() {
    for (int i = 0; i < 8; ++i) {
      QRadioButton* button = form_->RadioGroup1->Button(i);
      const QRect in_group(button->mapTo(form_->GroupBox1, QPoint(0, 0)), button->size());
      // In GroupBox1's coordinates, button i starts at 104 + 16·i, so button 2 starts at 136.
      QCOMPARE(in_group.left(), 104 + 16 * i);
      QCOMPARE(in_group.width(), 16);
      // With Image1 at x 104, square i starts at 105 + 16·i and is 14 wide. For i = 0, the square
      // spans 105..118 inside the button's 104..119.
      const int square_left = form_->Image1->x() + 1 + 16 * i;
      QVERIFY(in_group.left() <= square_left && square_left + 14 <= in_group.right() + 1);
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect text = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
      // The text would start at or past the button's last pixel, so none of it shows.
      QVERIFY2(text.left() >= button->width() - 1, qPrintable(button->text()));
    }
    // The group's lowest row lies over the strip's top row.
    QCOMPARE(form_->RadioGroup1->geometry().bottom(), form_->Image1->y());
    // RadioGroup1 ends at 16+33-1 = 48, where Image1 starts. Image1 ends at 48+17-1 = 64, the
    // group's last row with its height of 65.
    QCOMPARE(form_->Image1->geometry().bottom(), form_->GroupBox1->height() - 1);
  }

  void label11LiesMostlyUnderEdit5() {
    const QRect label = form_->Label11->geometry();
    const QRect hidden = label.intersected(form_->Edit5->geometry());
    // Label11 spans rows 390..404 and Edit5 starts at 394, so 11 rows, 15-4, lie under Edit5.
    QCOMPARE(hidden.height(), label.height() - 4);
    // childAt finds Edit5 at the overlap's centre, showing that Edit5, created later, lies on top.
    QCOMPARE(form_->childAt(hidden.center()), form_->Edit5);
    QVERIFY(form_->Label11->Caption().isEmpty());
  }

  void otherSettings() {
    QVERIFY(!form_->Label10->AutoSize());
    QCOMPARE(form_->Label10->size(), QSize(81, 25));
    QVERIFY(form_->ListBox1->Sorted());
    QVERIFY(!form_->ListBox1->TabStop());
    QCOMPARE(form_->ListBox1->ItemHeight(), 15);
    QCOMPARE(form_->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(form_->BitBtn1->NumGlyphs(), 1);
    QCOMPARE(form_->BitBtn2->NumGlyphs(), 2);
    QCOMPARE(form_->BitBtn3->NumGlyphs(), 2);
    QCOMPARE(form_->BitBtn4->NumGlyphs(), 2);
    for (vcl::TCheckBox* box : {form_->CheckBox1, form_->CheckBox2, form_->CheckBox3, form_->CheckBox4}) {
      QVERIFY(!box->Checked());
    }
    for (vcl::TEdit* edit : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4}) {
      QVERIFY(edit->Text().isEmpty());
    }
    QCOMPARE(form_->ListBox1->ItemCount(), 0);
  }

  void listBoxKeepsNamesSortedAndIgnoresClicks() {
    for (const char* name : {"b.jpg", "C.gif", "IMG_10.jpg", "a.jpg", "B.JPG", "IMG_2.jpg"}) {
      form_->ListBox1->AddItem(name);
    }
    // Letters compare without regard to case, and a run of digits compares as a number, so IMG_2
    // comes before IMG_10.
    const QStringList natural{"a.jpg", "B.JPG", "b.jpg", "C.gif", "IMG_2.jpg", "IMG_10.jpg"};
    for (int i = 0; i < natural.size(); ++i) QCOMPARE(form_->ListBox1->ItemAt(i), natural[i]);
    const QString swatch = form_->Label10->Caption();
    const int colour = form_->RadioGroup1->ItemIndex();
    // A click selects row 2 but must change neither the colour swatch nor the colour choice.
    QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {},
                      form_->ListBox1->visualRect(form_->ListBox1->model()->index(2, 0)).center());
    QCOMPARE(form_->ListBox1->ItemIndex(), 2);
    QCOMPARE(form_->Label10->Caption(), swatch);
    QCOMPARE(form_->RadioGroup1->ItemIndex(), colour);
  }

  void dialogs_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::newRow("OpenDialog1")
        << true << "ﾃﾞｨﾚｸﾄﾘ内のどれか１ファイルを指定"
        << "*.jpg *.jpeg *.gif|*jpg;*jpeg;*gif|*jpg *jpeg|*jpg;*jpeg|*.gif|*.gif|*.*|*.*";
    QTest::newRow("SaveDialog1") << false << QString()
                                 << "*.htm *.html|*.htm;*.html|*.html|*.html|*.htm|*.htm|*.*|*.*";
  }
  void dialogs() {
    QFETCH(bool, open);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    const vcl::TCommonFileDialog& dialog =
        open ? static_cast<vcl::TCommonFileDialog&>(*form_->OpenDialog1) : *form_->SaveDialog1;
    QCOMPARE(dialog.Title, title);
    QCOMPARE(dialog.Filter, filter);
    QVERIFY(dialog.HasOption(vcl::TOpenOption::ofHideReadOnly));
    // Only the open dialog has ofReadOnly set.
    QCOMPARE(dialog.HasOption(vcl::TOpenOption::ofReadOnly), open);
    QCOMPARE(dialog.FilterIndex, 1);
    QVERIFY(dialog.FileName.isEmpty());
    QVERIFY(dialog.InitialDir.isEmpty());  // no command-line argument here
    const std::vector<vcl::FilterEntry> entries = vcl::ParseFilter(dialog.Filter);
    QCOMPARE(entries.size(), size_t{4});
    QCOMPARE(entries[0].shown, open ? QStringLiteral("*.jpg *.jpeg *.gif") : QStringLiteral("*.htm *.html"));
    // "*jpg;*jpeg;*gif" gives the open dialog's first entry three patterns, and "*.htm;*.html"
    // gives the save dialog's two.
    QCOMPARE(entries[0].patterns.size(), open ? size_t{3} : size_t{2});
    QCOMPARE(entries[3].shown, QStringLiteral("*.*"));
  }

  void controlsKeepTheirPlacesWhenResized() {
    std::vector<QRect> before;
    // Geometries are recorded before the window is shown or resized.
    for (const form1::ControlRow& row : form1::kControls) before.push_back(Control(row.name)->geometry());
    form_->show();
    form_->resize(900, 700);
    // Processing events lets the resize, and then the maximise, take effect before the comparison.
    QCoreApplication::processEvents();
    form_->showMaximized();
    QCoreApplication::processEvents();
    for (size_t i = 0; i < form1::kControls.size(); ++i) {
      // Every control must keep the geometry it had before showing.
      QCOMPARE(Control(form1::kControls[i].name)->geometry(), before[i]);
    }
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::WindowLayoutTest)
#include "window_layout_test.moc"
