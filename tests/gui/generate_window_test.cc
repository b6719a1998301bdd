// The generate command in the window: naming, the question, the reports
// and the failures, on real folders, and in memory where only permissions
// would keep the page out.
#include <signal.h>
#include <sys/resource.h>

#include <QTest>
#include <cerrno>
#include <filesystem>

#include "lumenfold/generate.h"
#include "window_fixture.h"
#include "window_messages.h"

namespace lumenfold {
namespace {

using Names = std::vector<std::string>;

// Every later test compares what the window shows against these two texts; messagesAndQuestion
// checks that MessageText gives them for GenerateOutcome::kDone and kOpenError.
const QString kDone = QStringLiteral("変換終了");
const QString kOpenError = QStringLiteral("書込ﾌｧｲﾙ open error");

// While it lives, no file of this process may grow past `bytes`, and going
// past it is a failed write rather than a fatal signal.
class FileSizeLimit {
 public:
  // The current soft and hard limits are saved first so the destructor can put them back. SIGXFSZ
  // is ignored before the limit is lowered, so a write past the limit fails with EFBIG instead of
  // killing the test process. Only the soft limit changes; the hard limit stays as saved.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse order: the limit comes back while SIGXFSZ is still ignored,
  // and only then does the old handler return.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  // Copying is deleted because each copy would restore the saved limit and handler on its own
  // destruction.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The limits in force before the constructor ran; old_handler_ is the SIGXFSZ disposition that
  // signal() replaced.
  rlimit saved_{};
  sighandler_t old_handler_;
};

}  // namespace

// Qt Test calls init before and cleanup after every test function, so each one starts from the
// fixture's SetUpWindow and ends with TearDownWindow. The generate command is the click on
// BitBtn4.
class GenerateWindowTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private:
  // Pick sets up the save dialog's answer, the path and the filter index, before the click that
  // opens the dialog.
  void Generate(const std::string& chosen, int filter_index) {
    testing::Pick(chosen, filter_index);
    form_->BitBtn4->click();
  }
  // A written page begins with "<HTML>" and CRLF. This tells it apart from a file that still holds
  // the test's "old" text.
  bool IsPage(const std::string& path) const {
    return test::ReadFile(path).starts_with("<HTML>\r\n");
  }

 private slots:
  // The window's words for each outcome, byte for byte.
  void messagesAndQuestion() {
    // Copies the view into a QByteArray so QCOMPARE checks every byte and prints both sides on a
    // mismatch.
    const auto bytes = [](std::string_view text) { return QByteArray(text.data(), text.size()); };
    QCOMPARE(bytes(MessageText(GenerateOutcome::kNothingToProcess)),
             QByteArray("処理するﾌｧｲﾙがありません"));
    QCOMPARE(bytes(MessageText(GenerateOutcome::kOpenError)), QByteArray("書込ﾌｧｲﾙ open error"));
    QCOMPARE(bytes(MessageText(GenerateOutcome::kWriteError)), QByteArray("書込ﾌｧｲﾙ write error"));
    QCOMPARE(bytes(MessageText(GenerateOutcome::kDone)), QByteArray("変換終了"));
    // A declined overwrite has empty text; in overwriteAsksFirst the No row accordingly shows one
    // box only, the question.
    QCOMPARE(bytes(MessageText(GenerateOutcome::kDeclined)), QByteArray(""));
    QCOMPARE(bytes(kOverwriteCaption), QByteArray("上書き確認"));
    QCOMPARE(bytes(OverwriteQuestion("/p/DSC.htm")),
             QByteArray("/p/DSC.htm\nこのﾌｧｲﾙはすでに存在します。\n\n上書きしますか？"));
    // long_path is 405 bytes: a slash, 400 x's and ".htm". The question's first 406 bytes must be
    // that path and a newline, so even a long path is never shortened.
    const std::string long_path = "/" + std::string(400, 'x') + ".htm";
    QCOMPARE(bytes(OverwriteQuestion(long_path).substr(0, long_path.size() + 1)),
             bytes(long_path + "\n"));
  }

  void init() { SetUpWindow(); }
  void cleanup() { TearDownWindow(); }

  // Each row gives the name typed, the save filter chosen and the name written. Filter 2 gives
  // .html and filters 1, 3 and 4 give .htm. The extension typed is replaced ("my.album" under 3
  // becomes "my.htm"), and a name without one gains one ("album" under 2 becomes "album.html"). A
  // dot in a folder name, as in "a.b/page", is not taken for an extension.
  void nameByTheSaveFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("index.htm under 2") << "index.htm" << 2 << "index.html";
    QTest::newRow("index.html under 1") << "index.html" << 1 << "index.htm";
    QTest::newRow("notes.txt under 4") << "notes.txt" << 4 << "notes.htm";
    QTest::newRow("album under 1") << "album" << 1 << "album.htm";
    QTest::newRow("album under 2") << "album" << 2 << "album.html";
    QTest::newRow("my.album under 3") << "my.album" << 3 << "my.htm";
    QTest::newRow("dot in a folder") << "a.b/page" << 1 << "a.b/page.htm";
    QTest::newRow("non-ASCII") << "写真.txt" << 1 << "写真.htm";
  }
  void nameByTheSaveFilter() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    // a.jpg gives the scan something to process. The folder a.b gives the "dot in a folder" row a
    // place to write.
    testing::Touch(*dir_, {"a.jpg"});
    std::filesystem::create_directory(*dir_ / "a.b");
    Scan(dir_->folder(), 1);
    Generate(*dir_ / typed.toStdString(), filter);
    // Whatever the row, this first save dialog proposes DSC.htm under filter 1.
    const vcl::FileDialogRequest& asked = testing::Dialogs().file_dialogs.back();
    QCOMPARE(asked.kind, vcl::TFileDialogKind::Save);
    QCOMPARE(asked.file_name, QStringLiteral("DSC.htm"));
    QCOMPARE(asked.filter_index, 1);
    QVERIFY(IsPage(*dir_ / written.toStdString()));
    // Edit5 keeps only the file part of the name written, so "a.b/page.htm" shows as "page.htm".
    QCOMPARE(form_->Edit5->Text(), written.section(QLatin1Char('/'), -1));
    QCOMPARE(testing::Shown(), QStringList{kDone});
    QCOMPARE(testing::Dialogs().boxes.back().caption, QStringLiteral("Lumenfold"));
    QCOMPARE(testing::Dialogs().boxes.back().icon, vcl::TMsgIcon::None);
    // The next run proposes the name shown, under the filter last chosen.
    testing::Cancel();
    // Cancel answers this second dialog, so the click only records what the dialog proposes.
    form_->BitBtn4->click();
    QCOMPARE(testing::Dialogs().file_dialogs.back().file_name, form_->Edit5->Text());
    QCOMPARE(testing::Dialogs().file_dialogs.back().filter_index, filter);
  }

  // Cancelling the save dialog leaves Edit5, the save filter index and the folder as they were,
  // and no box is shown. The name set in Edit5 is what the dialog proposes.
  void cancelChangesNothing() {
    testing::Touch(*dir_, {"a.jpg"});
    Scan(dir_->folder(), 1);
    form_->Edit5->SetText(QStringLiteral("mine.htm"));
    const auto before = test::Entries(dir_->folder());
    testing::Cancel();
    form_->BitBtn4->click();
    QCOMPARE(form_->Edit5->Text(), QStringLiteral("mine.htm"));
    QCOMPARE(testing::Dialogs().file_dialogs.back().file_name, QStringLiteral("mine.htm"));
    QCOMPARE(form_->SaveDialog1->FilterIndex, 1);
    QVERIFY(testing::Shown().isEmpty());
    QCOMPARE(test::Entries(dir_->folder()), before);
  }

  // With only d.png, the filter-1 scan leaves nothing to process. Edit5 still gets the extension
  // ("x" becomes "x.htm"). No box answer is queued, and Shown holds only the one message, so the
  // old x.htm is neither asked about nor written.
  void nothingToProcessTouchesNoFile() {
    testing::Touch(*dir_, {"d.png"});
    Scan(dir_->folder(), 1);
    test::WriteFile(*dir_ / "x.htm", "old");
    Generate(*dir_ / "x", 1);
    QCOMPARE(form_->Edit5->Text(), QStringLiteral("x.htm"));
    QCOMPARE(testing::Shown(), QStringList{QStringLiteral("処理するﾌｧｲﾙがありません")});
    QCOMPARE(test::ReadFile(*dir_ / "x.htm"), std::string("old"));  // not even asked about
    QCOMPARE(test::Entries(dir_->folder()), (std::vector<std::string>{"d.png", "x.htm"}));
  }

  // Yes writes the page and shows the done report as a second box. No leaves "old" in place and
  // shows nothing after the question.
  void overwriteAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes replaces") << true;
    QTest::newRow("No keeps") << false;
  }
  void overwriteAsksFirst() {
    QFETCH(bool, yes);
    testing::Touch(*dir_, {"a.jpg"});
    const std::string page = *dir_ / "DSC.htm";
    test::WriteFile(page, "old");
    Scan(dir_->folder(), 1);
    // The answer is queued before Generate because the question comes during that click.
    testing::Dialogs().box_answers.push_back(yes ? vcl::TModalResult::Yes : vcl::TModalResult::No);
    // "DSC.html" under filter 3 is written as DSC.htm, the file that already exists, so the
    // question comes first.
    Generate(*dir_ / "DSC.html", 3);
    const vcl::MessageBoxRequest question = testing::Dialogs().boxes.front();
    QCOMPARE(question.caption, QStringLiteral("上書き確認"));
    QCOMPARE(question.text, QString::fromStdString(page) +
                                QStringLiteral("\nこのﾌｧｲﾙはすでに存在します。\n\n上書きしますか？"));
    QCOMPARE(question.buttons, vcl::TMsgButtons::YesNo);
    QCOMPARE(question.icon, vcl::TMsgIcon::Exclamation);
    QCOMPARE(question.default_button, vcl::TModalResult::No);
    QCOMPARE(testing::Shown().size(), yes ? 2 : 1);
    if (yes) QCOMPARE(testing::Shown().back(), kDone);
    QCOMPARE(IsPage(page), yes);
    QCOMPARE(form_->Edit5->Text(), QStringLiteral("DSC.htm"));
    // Only the two entries remain after either answer: no second file is left beside the page.
    QCOMPARE(test::Entries(dir_->folder()), (std::vector<std::string>{"DSC.htm", "a.jpg"}));
  }

  void openErrorKeepsWhatWasThere_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder removed after the scan") << "removed";
    QTest::newRow("page name is a folder") << "folder";
  }
  // In "removed", the folder is scanned and then deleted, so the page cannot be opened. In
  // "folder", a directory sits at the page's name. Either way only the open error is shown; a
  // folder at that name is not asked about the way an existing page is.
  void openErrorKeepsWhatWasThere() {
    QFETCH(QString, kind);
    const std::string folder = *dir_ / "pictures";
    std::filesystem::create_directory(folder);
    testing::Touch(*dir_, {"pictures/a.jpg"});
    const std::string page = folder + "/DSC.htm";
    if (kind == QLatin1String("folder")) std::filesystem::create_directory(page);
    Scan(folder + "/", 1);
    if (kind == QLatin1String("removed")) std::filesystem::remove_all(folder);
    testing::Dialogs().box_answers.push_back(vcl::TModalResult::Yes);
    Generate(folder + "/DSC", 1);
    QCOMPARE(testing::Shown(), QStringList{kOpenError});
    QCOMPARE(form_->Edit5->Text(), QStringLiteral("DSC.htm"));
  }

  // A folder or a page that may not be written: the file system in memory
  // refuses it to whoever runs the test, root included. The refused page
  // is asked about first, and stays as it was, as does the folder.
  void openErrorOnWhatMayNotBeWritten_data() {
    QTest::addColumn<bool>("page_there");
    QTest::newRow("read-only folder") << false;
    QTest::newRow("read-only page") << true;
  }
  // The create fault is set after the scan, so only creating the page fails. A 0444 page is asked
  // about first, which makes two boxes, and then refused. open_pages() at 0 means no handle is
  // left open after the failure.
  void openErrorOnWhatMayNotBeWritten() {
    QFETCH(bool, page_there);
    MemoryFileSystem& files = InMemory();
    const std::string folder = "/pictures/";
    files.AddFile(folder + "a.jpg", "x");
    if (page_there) files.AddFile(folder + "DSC.htm", "old", 0444);
    Scan(folder, 1);
    if (!page_there) files.faults.create = EACCES;
    testing::Dialogs().box_answers.push_back(vcl::TModalResult::Yes);
    Generate(folder + "DSC", 1);
    QCOMPARE(testing::Shown().back(), kOpenError);
    QCOMPARE(testing::Shown().size(), page_there ? 2 : 1);
    QCOMPARE(form_->Edit5->Text(), QStringLiteral("DSC.htm"));
    const Names kept = page_there ? Names{"DSC.htm", "a.jpg"} : Names{"a.jpg"};
    QCOMPARE(files.Names(folder), kept);
    if (page_there) QCOMPARE(files.Contents(folder + "DSC.htm").value_or(""), std::string("old"));
    QCOMPARE(files.open_pages(), 0);
  }

  // A page to be dated by a SOURCE_DATE_EPOCH that names no date is not
  // written, nor asked about; a page without the date does not read it.
  void aSourceDateEpochThatNamesNoDate_data() {
    QTest::addColumn<bool>("stamp");
    QTest::newRow("dated: kept the old page") << true;
    QTest::newRow("undated: written") << false;
  }
  // CheckBox4 decides whether the page carries a date. The variable is set just around Generate
  // and unset right after, so it reaches only this click. With the date, the only box is the
  // SOURCE_DATE_EPOCH error, not even the question, and the page keeps "old".
  void aSourceDateEpochThatNamesNoDate() {
    QFETCH(bool, stamp);
    testing::Touch(*dir_, {"a.jpg"});
    const std::string page = *dir_ / "DSC.htm";
    test::WriteFile(page, "old");
    Scan(dir_->folder(), 1);
    form_->CheckBox4->SetChecked(stamp);
    testing::Dialogs().box_answers.push_back(vcl::TModalResult::Yes);
    qputenv("SOURCE_DATE_EPOCH", "67768036191676799");
    Generate(page, 1);
    qunsetenv("SOURCE_DATE_EPOCH");
    if (stamp) {
      QCOMPARE(testing::Shown(), QStringList{QStringLiteral("作成日 SOURCE_DATE_EPOCH error")});
      QCOMPARE(test::ReadFile(page), std::string("old"));
    } else {
      QCOMPARE(testing::Shown().back(), kDone);
      QVERIFY(IsPage(page));
    }
  }

  // A write that fails half-way is reported as such, never as done, and
  // the page that was there stays whole.
  void writeErrorIsNeverDone() {
    // 200 picture files make the page long enough that writing it runs past the 4096-byte limit
    // set below.
    for (int i = 0; i < 200; ++i) testing::Touch(*dir_, {"picture_" + std::to_string(i) + ".jpg"});
    const std::string page = *dir_ / "DSC.htm";
    test::WriteFile(page, "old");
    Scan(dir_->folder(), 1);
    const auto before = test::Entries(dir_->folder());
    testing::Dialogs().box_answers.push_back(vcl::TModalResult::Yes);
    {
      FileSizeLimit limit(4096);
      Generate(page, 1);
    }
    // Two boxes appear: the overwrite question, then the write error instead of the done report.
    QCOMPARE(testing::Shown().size(), 2);
    QCOMPARE(testing::Shown().back(), QStringLiteral("書込ﾌｧｲﾙ write error"));
    QCOMPARE(test::ReadFile(page), std::string("old"));
    QCOMPARE(test::Entries(dir_->folder()), before);  // nothing half-written is left
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::GenerateWindowTest)
#include "generate_window_test.moc"
