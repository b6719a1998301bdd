// The window writes, byte for byte, the page that lumenfold-cli writes for
// the same folder and the same choices.
#include <QProcess>
#include <QTest>
#include <filesystem>

#include "window_fixture.h"

namespace lumenfold {

// One set of choices, as the window takes them and as the CLI does.
struct Choices {
  // The numbers are indexes as the window's controls take them. scan_filter goes to Scan and to
  // -f. colour and size are RadioGroup item indexes, and size also indexes kSizes in CliArguments.
  // save_filter changes the CLI arguments only when it is 2.
  int scan_filter = 1;
  QString title, upper, lower;
  bool pick_wallpaper = false;
  int colour = 3;
  int size = 3;
  bool options = false;  // all four check boxes
  int save_filter = 1;
  QString chosen = QStringLiteral("DSC");  // typed into the save dialog
};

}  // namespace lumenfold

// addColumn<Choices> and QFETCH need Choices registered as a metatype.
Q_DECLARE_METATYPE(lumenfold::Choices)

namespace lumenfold {

// Which folder the page is made for: plain names, or names that a link could
// mistake for another file, a scheme or a host, with beside them no name in
// another encoding, one, or more of them than of UTF-8 names.
enum FolderNames { kPlainNames, kHostileNames, kHostileNamesOneLatin1, kHostileNamesMostlyLatin1 };

class PageLikeCliTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private:
  // init sets it for every test function. The window's wallpaper pick and the CLI's -w use the
  // same path.
  std::string wallpaper_;

  void ChooseInWindow(const Choices& c) {
    Scan(dir_->folder(), c.scan_filter);
    form_->Edit1->SetText(c.title);
    form_->Edit2->SetText(c.upper);
    form_->Edit3->SetText(c.lower);
    if (c.pick_wallpaper) {
      // The wallpaper is picked through the open dialog under filter 4, then BitBtn3 takes it.
      testing::Pick(wallpaper_, 4);
      form_->BitBtn3->click();
    }
    form_->RadioGroup1->SetItemIndex(c.colour);
    form_->RadioGroup2->SetItemIndex(c.size);
    for (vcl::TCheckBox* box : {form_->CheckBox1, form_->CheckBox2, form_->CheckBox3, form_->CheckBox4}) {
      box->SetChecked(c.options);
    }
  }

  // Maps each choice to the CLI flag that matches the window's control. Size index 0 becomes
  // "full" and any other becomes its own number. -o is the same path the save dialog is given.
  // Save filters 1 and 3 add no flag, since both write .htm. options adds the four flags for the
  // four check boxes, and the folder comes last. decodeName lets non-UTF-8 bytes in paths reach
  // the CLI as the same bytes.
  QStringList CliArguments(const Choices& c) const {
    static const char* const kSizes[] = {"full", "2", "3", "4"};
    QStringList args{"-y", "-q", "-f", QString::number(c.scan_filter), "-t", c.title,
                     "-u", c.upper, "-l", c.lower, "-c", QString::number(c.colour),
                     "-s", QString::fromLatin1(kSizes[c.size]),
                     "-o", QFile::decodeName((*dir_ / c.chosen.toStdString()).c_str())};
    if (c.pick_wallpaper) args << "-w" << QFile::decodeName(wallpaper_.c_str());
    if (c.save_filter == 2) args << "--html";
    if (c.options) args << "--always-rule" << "--spacious" << "--hide-names" << "--stamp-date";
    return args << QFile::decodeName(dir_->folder().c_str());
  }

  static void RunCli(const QStringList& args) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixes the CLI's locale to C, whatever the test's own environment holds.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(LUMENFOLD_CLI_PATH), args);
    QVERIFY(cli.waitForFinished(60000));
    // The CLI must succeed before its page means anything in the comparison.
    QCOMPARE(cli.exitCode(), 0);
  }

 private slots:
  // RunCli copies the system environment, so the window in this process and the CLI child both see
  // this one value.
  void initTestCase() {
    // Both write the same date, whatever the day the test runs.
    qputenv("SOURCE_DATE_EPOCH", "1796947200");
  }
  void init() {
    SetUpWindow();
    wallpaper_ = *dir_ / "壁紙 1.gif";
  }
  void cleanup() { TearDownWindow(); }

  void sameBytes_data() {
    QTest::addColumn<Choices>("choices");
    QTest::addColumn<bool>("page_only");
    QTest::addColumn<int>("names");
    QTest::newRow("as the window starts") << Choices{} << false << int{kPlainNames};
    Choices all;
    all.scan_filter = 4;
    all.title = QStringLiteral(" 旅行 <B>\"x\"</B> ");
    all.upper = QStringLiteral("一日目");
    all.lower = QStringLiteral(" ");
    all.pick_wallpaper = true;
    all.colour = 1;
    all.size = 0;
    all.options = true;
    all.save_filter = 2;
    all.chosen = QStringLiteral("album.htm");
    QTest::newRow("every choice, all files, .html") << all << false << int{kPlainNames};
    Choices grid = all;
    grid.size = 2;
    grid.colour = 7;
    grid.scan_filter = 2;
    grid.save_filter = 3;
    QTest::newRow("three a row, jpeg only") << grid << false << int{kPlainNames};
    Choices page_only;
    page_only.scan_filter = 4;
    // Here the folder's only entry is the old DSC.htm, which the window overwrites after the
    // queued Yes.
    QTest::newRow("the page is the folder's only entry") << page_only << true << int{kPlainNames};
    Choices hostile = all;
    hostile.title = QStringLiteral("夏休み「花火」");
    // Each of the two sizes gets three name sets, making six hostile rows.
    for (int size : {0, 3}) {
      hostile.size = size;
      const QByteArray row = "hostile names, size " + QByteArray::number(size);
      QTest::newRow(row + ", all UTF-8") << hostile << false << int{kHostileNames};
      QTest::newRow(row + ", one Latin-1") << hostile << false << int{kHostileNamesOneLatin1};
      QTest::newRow(row + ", mostly Latin-1") << hostile << false << int{kHostileNamesMostlyLatin1};
    }
  }
  void sameBytes() {
    QFETCH(Choices, choices);
    QFETCH(bool, page_only);
    QFETCH(int, names);
    if (page_only) {
      test::WriteFile(*dir_ / "DSC.htm", "old");
    } else if (names != kPlainNames) {
      // These names hold spaces at either end, separators, control characters, scheme and host
      // look-alikes, entity and percent look-alikes, and DSC.htm itself.
      testing::Touch(*dir_, {" lead.jpg", "lead.jpg", "a:b.jpg", "back\\slash.jpg", "what?.jpg",
                             "tab\there.jpg", "line\nfeed.gif", "javascript:alert(1).jpg",
                             "http:evil.example.jpg", "\\\\evil.example\\x.jpg", "q\"<b>.gif",
                             "javascript&#58;alert(1).jpg", "a&copy.jpg", "50%.jpg",
                             "\xE8\x8A\xB1\xE7\x81\xAB.jpg", "#hash.jpg", "100%41.jpg", "trail.jpg ",
                             "esc\x1B.zip", "DSC.htm"});
      // The "one Latin-1" rows add one name in another encoding. The "mostly Latin-1" rows add a
      // second, so such names outnumber the UTF-8 ones.
      if (names != kHostileNames) testing::Touch(*dir_, {"latin1-\xE9.jpg"});
      if (names == kHostileNamesMostlyLatin1) testing::Touch(*dir_, {"caf\xE9.zip"});
    } else {
      testing::Touch(*dir_, {"a.jpg", "IMG_10.JPG", "IMG_2.jpeg", "b c.gif", "n\xFF.gif",
                             "\xE8\xA1\xA8.jpg", "p.htm", "z.zip", "z.bak", "DSC.htm"});
    }
    ChooseInWindow(choices);
    testing::Dialogs().box_answers.push_back(vcl::TModalResult::Yes);
    Generate(choices);
    // Edit5 holds the name the window actually wrote, after its extension rules.
    const std::string page = *dir_ / form_->Edit5->Text().toStdString();
    QCOMPARE(testing::Shown().back(), QStringLiteral("変換終了"));
    const std::string by_window = test::ReadFile(page);
    // In the page_only row, the page existed when the window scanned, so it stays for the CLI's
    // scan as well.
    if (!page_only) std::filesystem::remove(page);  // as the window's scan found the folder
    RunCli(CliArguments(choices));
    const std::string by_cli = test::ReadFile(page);
    // n\xFF.gif is only listed when the scan takes GIFs, so the check is skipped under scan filter
    // 2, the "jpeg only" row.
    if (!page_only && names == kPlainNames && choices.scan_filter != 2) {
      QVERIFY(by_window.find("\"n\xFF.gif\"") != std::string::npos);  // bytes unchanged
    }
    QCOMPARE(by_window, by_cli);
    if (names != kPlainNames) {
      // A leading space appears in SRC as %20 and '&' as %26.
      QVERIFY(by_window.find("SRC=\"%20lead.jpg\"") != std::string::npos);
      QVERIFY(by_window.find("SRC=\"a%26copy.jpg\"") != std::string::npos);
      // Every hostile page starts with the UTF-8 byte order mark and "<HTML>", except in the
      // mostly-Latin-1 rows.
      QCOMPARE(by_window.rfind("\xEF\xBB\xBF<HTML>", 0) == 0, names != kHostileNamesMostlyLatin1);
    }
  }

 private:
  // Picks the chosen name under the row's save filter, then clicks the generate button.
  void Generate(const Choices& c) {
    testing::Pick(*dir_ / c.chosen.toStdString(), c.save_filter);
    form_->BitBtn4->click();
  }
};

}  // namespace lumenfold

LUMENFOLD_GUI_TEST_MAIN(lumenfold::PageLikeCliTest)
#include "page_like_cli_test.moc"
