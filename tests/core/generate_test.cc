/*
 * Tests OutputPathFor and GeneratePage on real files. GeneratePage asks the ScriptedUi before
 * replacing anything already at the path, puts the page in place only whole, and reports the
 * outcome; the fixture checks the bytes against test::RenderPage for the same request and date,
 * and Entries shows that no temporary file remains. Tests whose point is a permission or a size
 * limit run in a child process, as an unprivileged user where permissions must bind.
 */
#include "lumenfold/generate.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "lumenfold/posix_file_system.h"
#include "scripted_ui.h"
#include "support/page_test_util.h"
#include "support/temp_dir.h"

namespace lumenfold {
namespace {

using test::ModeOf;
using test::ReadFile;
using test::RunInChild;
using test::ScriptedUi;
using test::TempDir;
using test::WriteFile;

TEST(OutputPathFor, ForcesTheFiltersExtension) {
  const struct {
    const char* chosen;
    int filter;
    const char* path;
  } cases[] = {
      {"/p/index.htm", 2, "/p/index.html"},
      {"/p/index.html", 1, "/p/index.htm"},
      {"/p/notes.txt", 4, "/p/notes.htm"},
      {"/p/index.html", 3, "/p/index.htm"},
      {"/p/album", 1, "/p/album.htm"},
      {"/p/album", 2, "/p/album.html"},
      {"/p/my.album", 1, "/p/my.htm"},
      {"/p/a.b/page", 1, "/p/a.b/page.htm"},
      {"album", 1, "album.htm"},
      {"/p/\xE8\xA1\xA8.x", 1, "/p/\xE8\xA1\xA8.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputPathFor(c.chosen, c.filter), c.path) << c.chosen;
}

class GeneratePageTest : public ::testing::Test {
 protected:
  GeneratePageTest() {
    // Three names: a picture, a GIF and DSC.htm, the same name path_ gets as the page.
    request_ = test::RequestWith({"a.jpg", "b.gif", "DSC.htm"});
    path_ = dir_ / "DSC.htm";
  }
  GenerateOutcome Generate(ScriptedUi& ui) {
    return GeneratePage(path_, request_, ui, date_, fs_).outcome;
  }
  // The same date FixedDate gives GeneratePage, so the expected page must match byte for byte.
  std::string ExpectedPage() const { return test::RenderPage(request_, "1/5/27"); }
  // Every entry of the folder: no temporary file may stay behind.
  std::vector<std::string> Entries() const { return test::Entries(dir_.folder()); }

  TempDir dir_;
  PageRequest request_;
  std::string path_;
  FixedDate date_{"1/5/27"};
  PosixFileSystem fs_;
};

// Writable by its owner alone, whatever the umask: the page is often made
// by root, in folders other users may control.
TEST_F(GeneratePageTest, NewPageIsWrittenWholeWithTheUsualMode) {
  // Each umask trims 0644, so 027 gives 0640 and 002 leaves 0644; a new page is never asked about
  // and is reported once as done.
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}, mode_t{002}}) {
    std::filesystem::remove(path_);
    const mode_t old_mask = umask(mask);
    ScriptedUi ui(true);
    EXPECT_EQ(Generate(ui), GenerateOutcome::kDone);
    umask(old_mask);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ui.reports, std::vector{GenerateOutcome::kDone});
    EXPECT_EQ(ReadFile(path_), ExpectedPage());
    EXPECT_EQ(ModeOf(path_), 0644 & ~mask) << "umask " << mask;
    EXPECT_EQ(Entries(), std::vector<std::string>{"DSC.htm"});
  }
}

TEST_F(GeneratePageTest, NothingToProcessTouchesNoFile) {
  // With nothing to process no file is created, and an existing page is neither asked about nor
  // touched.
  request_.FileCount = 0;
  ScriptedUi ui(true);
  EXPECT_EQ(Generate(ui), GenerateOutcome::kNothingToProcess);
  EXPECT_EQ(ui.reports, std::vector{GenerateOutcome::kNothingToProcess});
  EXPECT_TRUE(Entries().empty());
  WriteFile(path_, "old");
  EXPECT_EQ(Generate(ui), GenerateOutcome::kNothingToProcess);
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_EQ(ReadFile(path_), "old");
}

TEST_F(GeneratePageTest, ExistingPageIsAskedAboutAndKeptOnNo) {
  WriteFile(path_, "old");
  ScriptedUi ui(false);
  EXPECT_EQ(Generate(ui), GenerateOutcome::kDeclined);
  EXPECT_EQ(ui.asked, std::vector{path_});
  EXPECT_TRUE(ui.reports.empty());
  EXPECT_EQ(ReadFile(path_), "old");
}

TEST_F(GeneratePageTest, ExistingPageIsReplacedOnYesAndKeepsItsMode) {
  // The old page is longer than the new one, so any leftover tail would show in the read-back; its
  // mode 0604 must carry over.
  WriteFile(path_, std::string(100000, 'o'));
  chmod(path_.c_str(), 0604);
  ScriptedUi ui(true);
  EXPECT_EQ(Generate(ui), GenerateOutcome::kDone);
  EXPECT_EQ(ReadFile(path_), ExpectedPage());
  EXPECT_EQ(ModeOf(path_), 0604u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"DSC.htm"});
}

TEST_F(GeneratePageTest, AnUnreadablePageIsStillConfirmedFirst) {
  WriteFile(path_, "old");
  // Mode 0200 makes the page unreadable; the question comes all the same, and 0600 is restored
  // afterwards so ReadFile can check it.
  chmod(path_.c_str(), 0200);
  const int status = RunInChild(
      [&] {
        ScriptedUi ui(false);
        return Generate(ui) == GenerateOutcome::kDeclined && ui.asked.size() == 1 ? 0 : 1;
      },
      /*as_nobody=*/false);
  EXPECT_EQ(status, 0);
  chmod(path_.c_str(), 0600);
  EXPECT_EQ(ReadFile(path_), "old");
}

// A link planted at the page path must not get the page written over the
// file it leads to, which may be anyone's: the link itself is replaced.
TEST_F(GeneratePageTest, ALinkAtThePagePathIsReplacedNotFollowed) {
  // Tried with a file elsewhere, a missing relative name and a folder as targets: declining leaves
  // the link, accepting swaps the link itself for the page, and the decoy keeps its bytes.
  TempDir elsewhere;
  const std::string decoy = elsewhere / "decoy";
  WriteFile(decoy, "decoy bytes");
  for (const std::string& target : {decoy, std::string("missing.htm"), elsewhere.folder()}) {
    std::filesystem::create_symlink(target, path_);
    ScriptedUi declined(false);
    EXPECT_EQ(Generate(declined), GenerateOutcome::kDeclined) << target;
    EXPECT_TRUE(std::filesystem::is_symlink(path_)) << target;
    ScriptedUi ui(true);
    EXPECT_EQ(Generate(ui), GenerateOutcome::kDone) << target;
    EXPECT_EQ(ui.asked, std::vector{path_});
    EXPECT_FALSE(std::filesystem::is_symlink(path_)) << target;
    EXPECT_EQ(ReadFile(path_), ExpectedPage());
    EXPECT_EQ(Entries(), std::vector<std::string>{"DSC.htm"});
    // create_symlink fails on an existing path, so each round clears it.
    std::filesystem::remove(path_);
  }
  EXPECT_EQ(ReadFile(decoy), "decoy bytes");
}

// A linked folder on the way is a folder like any other.
TEST_F(GeneratePageTest, ALinkedFolderOnTheWayIsFollowed) {
  std::filesystem::create_directory(dir_ / "real");
  std::filesystem::create_directory_symlink("real", dir_ / "linked");
  path_ = dir_ / "linked/DSC.htm";
  ScriptedUi ui(true);
  EXPECT_EQ(Generate(ui), GenerateOutcome::kDone);
  EXPECT_EQ(ReadFile(dir_ / "real/DSC.htm"), ExpectedPage());
}

TEST_F(GeneratePageTest, OpenErrors) {
  ScriptedUi ui(true);
  // A missing folder and a folder at the path fail before any question and change nothing.
  path_ = dir_ / "gone/DSC.htm";
  EXPECT_EQ(Generate(ui), GenerateOutcome::kOpenError);
  std::filesystem::create_directory(dir_ / "folder.htm");
  path_ = dir_ / "folder.htm";
  EXPECT_EQ(Generate(ui), GenerateOutcome::kOpenError);
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path_));

  // Something that is no regular file is confirmed, then never swapped.
  ASSERT_EQ(mkfifo((dir_ / "pipe.htm").c_str(), 0666), 0);
  path_ = dir_ / "pipe.htm";
  EXPECT_EQ(Generate(ui), GenerateOutcome::kOpenError);
  EXPECT_EQ(ui.asked, std::vector{path_});
  EXPECT_TRUE(std::filesystem::is_fifo(path_));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.htm", "pipe.htm"}));
}

// Permissions bind only an unprivileged user, so these run as one.
TEST_F(GeneratePageTest, ReadOnlyPageOrFolderIsAnOpenErrorAndStaysAsItWas) {
  // A page with no write permission is asked about, then fails to open; its bytes and mode stay.
  path_ = dir_ / "ro.htm";
  WriteFile(path_, "old");
  chmod(path_.c_str(), 0444);
  EXPECT_EQ(RunInChild(
                [&] {
                  ScriptedUi ui(true);
                  return Generate(ui) == GenerateOutcome::kOpenError && ui.asked.size() == 1 ? 0
                                                                                             : 1;
                },
                /*as_nobody=*/true),
            0);
  EXPECT_EQ(ReadFile(path_), "old");
  EXPECT_EQ(ModeOf(path_), 0444u);

  path_ = dir_ / "new.htm";
  // A read-only folder forbids a new page; access is restored before checking that no file
  // appeared.
  chmod(dir_.folder().c_str(), 0555);
  EXPECT_EQ(RunInChild(
                [&] {
                  ScriptedUi ui(true);
                  return Generate(ui) == GenerateOutcome::kOpenError ? 0 : 1;
                },
                /*as_nobody=*/true),
            0);
  chmod(dir_.folder().c_str(), 0777);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A file-size limit makes the disk "full" halfway through the page.
TEST_F(GeneratePageTest, AWriteFailureIsReportedAndKeepsTheOldPage) {
  // 5000 names make the page longer than the 100000-byte limit set below.
  for (int i = 0; i < 5000; ++i) request_.Names.push_back("n" + std::to_string(i) + ".jpg");
  request_.FileCount = static_cast<std::int32_t>(request_.Names.size());
  WriteFile(path_, "old page");
  const int status = RunInChild([&] {
    // Ignoring SIGXFSZ turns writing past the limit into an EFBIG error instead of ending the
    // child; 98 marks a limit that could not be set.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
    ScriptedUi ui(true);
    const GenerateResult result = GeneratePage(path_, request_, ui, date_, fs_);
    const bool reported = ui.reports == std::vector{GenerateOutcome::kWriteError};
    return result.outcome == GenerateOutcome::kWriteError && reported &&
                   result.status.op() == Status::Op::kWrite && result.status.error_number() == EFBIG
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(path_), "old page");
  EXPECT_EQ(Entries(), std::vector<std::string>{"DSC.htm"});
}

}  // namespace
}  // namespace lumenfold
