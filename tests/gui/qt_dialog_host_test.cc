// The real dialog host, driven from a timer while its modal dialog runs.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "form1_tables.h"
#include "gui_test_main.h"
#include "when_shown.h"
#include "vcl/dialogs.h"
#include "vcl/qt_dialog_host.h"

namespace lumenfold {
namespace {

using testing::WhenShown;

// The named child widget of a Qt file dialog.
template <class W>
W* Part(QFileDialog* dialog, const char* name) {
  // Returns null when the dialog has no child of that type and object name. These names belong to
  // the widget-based dialog that DontUseNativeDialog selects.
  return dialog->findChild<W*>(QString::fromLatin1(name));
}

QStringList TypeList(QFileDialog* dialog) {
  // The combo check in the loop condition makes a missing combo give an empty list, so the
  // comparison that follows fails instead of crashing.
  auto* combo = Part<QComboBox>(dialog, "fileTypeCombo");
  QStringList shown;
  for (int i = 0; combo && i < combo->count(); ++i) shown << combo->itemText(i);
  return shown;
}

// The names the dialog's file list shows, sorted.
QStringList Listed(QFileDialog* dialog) {
  // Reads the rows under the view's root index, which is the folder shown, so only the names the
  // current type entry lets through are counted. Callers wrap this in QTRY_COMPARE because the
  // rows can arrive after the dialog shows.
  auto* view = Part<QAbstractItemView>(dialog, "listView");
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    names << view->model()->index(row, 0, root).data().toString();
  }
  // Sorted so the comparison does not depend on the order the model lists the files in.
  names.sort();
  return names;
}

vcl::FileDialogRequest PictureRequest(const QString& folder) {
  vcl::FileDialogRequest request;
  request.kind = vcl::TFileDialogKind::Open;
  request.title = QStringLiteral("Pick any file");
  // The entries come from the window's own open-dialog filter string, so these tests see the same
  // four entries the window offers.
  request.filters = vcl::ParseFilter(QString::fromUtf8(form1::kOpenDialog1.filter));
  request.initial_dir = folder;
  return request;
}

vcl::FileDialogRequest HtmlRequest(const QString& folder) {
  vcl::FileDialogRequest request;
  request.kind = vcl::TFileDialogKind::Save;
  // Each entry pairs the text shown in the type list with the patterns it applies.
  request.filters = {{QStringLiteral("*.htm *.html"), {"*.htm", "*.html"}},
                     {QStringLiteral("*.html"), {"*.html"}}};
  // One-based: 2 selects the "*.html" entry, which the combo shows at its index 1.
  request.filter_index = 2;
  request.initial_dir = folder;
  request.file_name = QStringLiteral("DSC.htm");
  return request;
}

}  // namespace

class QtDialogHostTest : public QObject {
  Q_OBJECT

 private slots:
  void yesNoBoxDefaultsToNo() {
    vcl::MessageBoxRequest request;
    request.caption = QStringLiteral("Lumenfold");
    request.text = QStringLiteral("Overwrite?");
    request.icon = vcl::TMsgIcon::Exclamation;
    request.buttons = vcl::TMsgButtons::YesNo;
    request.default_button = vcl::TModalResult::No;
    // WhenShown only arms a zero timer, so it must come before the call that opens the box. The
    // callback then runs inside the box's own modal loop.
    WhenShown<QMessageBox>([](QMessageBox* box) {
      QCOMPARE(box->windowTitle(), QStringLiteral("Lumenfold"));
      QCOMPARE(box->text(), QStringLiteral("Overwrite?"));
      // The Exclamation icon of the request maps to Qt's Warning icon.
      QCOMPARE(box->icon(), QMessageBox::Warning);
      QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
      // Because Return takes the default button, the No result shows that default_button reached
      // the box.
      QTest::keyClick(box, Qt::Key_Return);  // takes the default
    });
    // ShowMessageBox does not return until the callback has closed the box.
    QCOMPARE(vcl::QtDialogHost().ShowMessageBox(request), vcl::TModalResult::No);
  }

  // The request sets no buttons, and the box shows a single Ok button. Accepting that box answers
  // Ok.
  void exceptionBoxHasAStopIconAndOneButton() {
    vcl::MessageBoxRequest request;
    request.text = QStringLiteral("Failed.");
    request.icon = vcl::TMsgIcon::Stop;
    WhenShown<QMessageBox>([](QMessageBox* box) {
      // The Stop icon maps to Qt's Critical icon.
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QCOMPARE(box->standardButtons(), QMessageBox::Ok);
      box->accept();
    });
    QCOMPARE(vcl::QtDialogHost().ShowMessageBox(request), vcl::TModalResult::Ok);
  }

  void fileDialogStartsFromTheRequest() {
    QTemporaryDir folder;
    WhenShown<QFileDialog>([&folder](QFileDialog* dialog) {
      // Both paths are made canonical so that a symbolic link in the temporary path does not make
      // the same folder compare unequal.
      QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
      QCOMPARE(dialog->nameFilters().size(), 2);
      QCOMPARE(TypeList(dialog), (QStringList{"*.htm *.html", "*.html"}));
      // Zero-based: the request's one-based filter_index of 2.
      QCOMPARE(Part<QComboBox>(dialog, "fileTypeCombo")->currentIndex(), 1);
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
      // Rejecting makes RunFileDialog return an empty optional, which the check after the call
      // expects.
      dialog->reject();
    });
    QVERIFY(!vcl::QtDialogHost().RunFileDialog(HtmlRequest(folder.path())));
  }

  void fileDialogAnswersTheChosenFileAndEntry() {
    QTemporaryDir folder;
    WhenShown<QFileDialog>([](QFileDialog* dialog) {
      // Selecting the first combo entry, index 0, is reported back as filter_index 1.
      Part<QComboBox>(dialog, "fileTypeCombo")->setCurrentIndex(0);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept()
    });
    const std::optional<vcl::FileDialogAnswer> answer = vcl::QtDialogHost().RunFileDialog(HtmlRequest(folder.path()));
    QVERIFY(answer);
    QCOMPARE(answer->filter_index, 1);
    // Only the last part of the path is compared. It is the file_name the request put in the name
    // field.
    QCOMPARE(QFileInfo(answer->file_name).fileName(), QStringLiteral("DSC.htm"));
  }

  // The type list shows the entries' own texts, while each entry still
  // applies its patterns: "*jpg" without a dot takes "xjpg" in, "*.gif" does
  // not take "c.txt".
  void openDialogShowsTheTextsAndAppliesThePatterns() {
    QTemporaryDir folder;
    // Opening each file for writing creates it empty. QFile closes it when the temporary goes out
    // of scope.
    for (const char* name : {"a.jpg", "xjpg", "b.gif", "c.txt"}) QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    vcl::FileDialogRequest request = PictureRequest(folder.path());
    // This selects the third entry, "*.gif", which is combo index 2.
    request.filter_index = 3;
    WhenShown<QFileDialog>([](QFileDialog* dialog) {
      QCOMPARE(TypeList(dialog), (QStringList{"*.jpg *.jpeg *.gif", "*jpg *jpeg", "*.gif", "*.*"}));
      auto* combo = Part<QComboBox>(dialog, "fileTypeCombo");
      QCOMPARE(combo->currentIndex(), 2);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Pick any file"));
      // Only b.gif passes "*.gif". a.jpg, xjpg and c.txt are all filtered out.
      QTRY_COMPARE(Listed(dialog), (QStringList{"b.gif"}));
      QTest::keyClick(combo, Qt::Key_Up);  // the entry above: "*jpg *jpeg"
      // "*jpg" has no dot, so both a.jpg and xjpg match it.
      QTRY_COMPARE(Listed(dialog), (QStringList{"a.jpg", "xjpg"}));
      auto* edit = Part<QLineEdit>(dialog, "fileNameEdit");
      QVERIFY(edit);
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("xjpg"));
      // Return in the name field accepts the dialog with the typed name, an existing file here.
      QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<vcl::FileDialogAnswer> answer = vcl::QtDialogHost().RunFileDialog(request);
    QVERIFY(answer);
    // 2 is the one-based place of the "*jpg *jpeg" entry, which is selected after Key_Up.
    QCOMPARE(answer->filter_index, 2);
    QCOMPARE(answer->file_name, QDir(folder.path()).filePath(QStringLiteral("xjpg")));
  }

  // The folder stands for itself by any name in it, one that does not
  // exist included: an empty folder has no other.
  void openDialogTakesATypedNameThatDoesNotExist() {
    QTemporaryDir folder;
    WhenShown<QFileDialog>([](QFileDialog* dialog) {
      auto* edit = Part<QLineEdit>(dialog, "fileNameEdit");
      QVERIFY(edit);
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("nothing-here.jpg"));
      testing::DismissUnexpectedBox();  // "file not found" would fail here
      QTest::keyClick(edit, Qt::Key_Return);
      QVERIFY(!dialog->isVisible());  // accepted, not "File not found"
    });
    const std::optional<vcl::FileDialogAnswer> answer = vcl::QtDialogHost().RunFileDialog(PictureRequest(folder.path()));
    QVERIFY(answer);
    // PictureRequest sets no filter_index, and the answer reports the first entry.
    QCOMPARE(answer->filter_index, 1);
    QCOMPARE(answer->file_name, QDir(folder.path()).filePath(QStringLiteral("nothing-here.jpg")));
  }

  void chosenEntryIsFoundWithOrWithoutItsPatterns() {
    const std::vector<vcl::FilterEntry> entries = vcl::ParseFilter(QString::fromUtf8(form1::kOpenDialog1.filter));
    // ChosenEntry answers one-based. It finds an entry by its shown text alone or by Qt's "text
    // (patterns)" form, and returns 0 for text no entry has, as "*.png" shows.
    QCOMPARE(vcl::ChosenEntry(entries, QStringLiteral("*jpg *jpeg")), 2);
    QCOMPARE(vcl::ChosenEntry(entries, QStringLiteral("*jpg *jpeg (*jpg *jpeg)")), 2);
    QCOMPARE(vcl::ChosenEntry(entries, QStringLiteral("*.*")), 4);
    QCOMPARE(vcl::ChosenEntry(entries, QStringLiteral("*.png")), 0);
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::QtDialogHostTest)
#include "qt_dialog_host_test.moc"
