// Every way the file system can fail the scan or the page, through the
// in-memory file system: the old page stays whole and nothing is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "scripted_ui.h"
#include "support/memory_file_system.h"
#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::ScriptedUi;
using Names = std::vector<std::string>;
using Op = Status::Op;

// Both paths must agree: after every failure the folder must hold only "DSC.htm", so any other
// name there is a leftover file.
constexpr char kFolder[] = "/p/";
constexpr char kPage[] = "/p/DSC.htm";

// Mixes each entry kind a scan meets: regular pictures, a hidden name, a folder named like a
// picture, links to a file, to nothing and to a folder, and a special file.
class ScanFaultTest : public ::testing::Test {
 protected:
  ScanFaultTest() {
    for (const char* name : {"c.jpg", "a.jpg", "b.gif", "d.png", ".e.jpg"}) {
      fs_.AddFile(std::string(kFolder) + name, "x");
    }
    fs_.AddFolder("/p/sub.jpg");
    fs_.AddFile("/p/sub.jpg/inner.jpg", "x");
    fs_.AddLink("/p/link.jpg", "a.jpg");
    fs_.AddLink("/p/dangling.jpg", "gone.jpg");
    fs_.AddLink("/p/folder-link.jpg", "/p/sub.jpg");
    fs_.AddSpecial("/p/fifo.jpg");
  }
  MemoryFileSystem fs_;
};

// Only regular files and the link to one are kept; "c.jpg" was added first, yet the names come
// back sorted. "d.png" and ".e.jpg" are dropped too, and file_count equals the number of names.
TEST_F(ScanFaultTest, ListsFilesAndLinksToFilesOnly) {
  const ScanResult scan = ScanFolder(kFolder, 1, fs_);
  EXPECT_TRUE(scan.status.ok());
  EXPECT_EQ(scan.names, (Names{"a.jpg", "b.gif", "c.jpg", "link.jpg"}));
  EXPECT_EQ(scan.file_count, 4);
}

// However far the listing got, a broken-off listing lists nothing.
TEST_F(ScanFaultTest, AListingBrokenOffPartWayIsAFailure) {
  // The folder holds ten entries, so failing after 0, 1, 5 or 9 of them always breaks the listing
  // off before its end. Each time, the status reads as an I/O error on the folder, and nothing
  // read before the break is kept.
  for (const long after : {0L, 1L, 5L, 9L}) {
    fs_.faults.list_fails_after = after;
    const ScanResult scan = ScanFolder(kFolder, 4, fs_);
    EXPECT_EQ(scan.status.op(), Op::kReadFolder) << after;
    EXPECT_EQ(scan.status.ToString(), "read folder /p/: Input/output error");
    EXPECT_TRUE(scan.names.empty()) << after;
    EXPECT_EQ(scan.file_count, 0) << after;
  }
  fs_.faults.list_fails_after = 10;  // As many as there are: never reached.
  EXPECT_TRUE(ScanFolder(kFolder, 4, fs_).status.ok());
}

// Both a refused open and a folder that does not exist fail at kOpenFolder with no names counted.
TEST_F(ScanFaultTest, AFolderThatCannotBeOpenedListsNothing) {
  fs_.faults.open_folder = EACCES;
  const ScanResult scan = ScanFolder(kFolder, 4, fs_);
  EXPECT_EQ(scan.status.op(), Op::kOpenFolder);
  EXPECT_EQ(scan.status.error_number(), EACCES);
  EXPECT_EQ(scan.file_count, 0);
  EXPECT_EQ(ScanFolder("/missing/", 4, fs_).status.op(), Op::kOpenFolder);
}

class PageFaultTest : public ::testing::Test {
 protected:
  // The 3000 extra names make the rendered page large enough for the 64 KiB write fault to land
  // inside it; the old page starts with mode 0640.
  PageFaultTest() {
    request_ = test::RequestWith({"a.jpg", "b.gif"});
    for (int i = 0; i < 3000; ++i) request_.Names.push_back("n" + std::to_string(i) + ".jpg");
    request_.FileCount = static_cast<std::int32_t>(request_.Names.size());
    fs_.AddFile(kPage, "old page", 0640);
  }
  // The answer given is the reply to the question about replacing the existing page; the paths it
  // was asked about are kept in asked_ for later checks.
  GenerateResult Generate(bool answer = true) {
    ScriptedUi ui(answer);
    GenerateResult result = GeneratePage(kPage, request_, ui, FixedDate("d"), fs_);
    asked_ = ui.asked;
    return result;
  }
  // Renders the expected page with the same fixed date "d" that Generate passes, so the two can be
  // compared byte for byte.
  std::string NewPage() const { return test::RenderPage(request_, "d"); }

  MemoryFileSystem fs_;
  PageRequest request_;
  std::vector<std::string> asked_;
};

// Faults are reset at the start of each case, so exactly one step fails per run. write_fails_at is
// a byte offset: at size minus 1 only the last byte fails, while at size (the final check) the
// whole page fits and the run succeeds.
TEST_F(PageFaultTest, EachFailingStepKeepsTheOldPageAndLeavesNothing) {
  const std::size_t size = NewPage().size();
  ASSERT_GT(size, 2 * 64 * 1024u);
  const struct {
    const char* step;
    std::function<void(MemoryFileSystem::Faults&)> fail;
    GenerateOutcome outcome;
    Op op;
    int error;
  } cases[] = {
      {"look", [](auto& f) { f.look = EACCES; }, GenerateOutcome::kOpenError, Op::kLook, EACCES},
      {"create", [](auto& f) { f.create = EROFS; }, GenerateOutcome::kOpenError, Op::kCreate,
       EROFS},
      {"write at 0", [](auto& f) { f.write_fails_at = 0; }, GenerateOutcome::kWriteError,
       Op::kWrite, ENOSPC},
      {"write at 1", [](auto& f) { f.write_fails_at = 1; }, GenerateOutcome::kWriteError,
       Op::kWrite, ENOSPC},
      {"write at 64K", [](auto& f) { f.write_fails_at = 64 * 1024; }, GenerateOutcome::kWriteError,
       Op::kWrite, ENOSPC},
      {"write of the last byte",
       [size](auto& f) { f.write_fails_at = static_cast<long>(size) - 1; },
       GenerateOutcome::kWriteError, Op::kWrite, ENOSPC},
      {"sync", [](auto& f) { f.sync = EIO; }, GenerateOutcome::kWriteError, Op::kSync, EIO},
      {"close", [](auto& f) { f.close = EDQUOT; }, GenerateOutcome::kWriteError, Op::kClose,
       EDQUOT},
      {"rename", [](auto& f) { f.rename = EXDEV; }, GenerateOutcome::kWriteError, Op::kRename,
       EXDEV},
  };
  for (const auto& c : cases) {
    fs_.faults = {};
    c.fail(fs_.faults);
    const GenerateResult result = Generate();
    EXPECT_EQ(result.outcome, c.outcome) << c.step;
    EXPECT_EQ(result.status.op(), c.op) << c.step;
    EXPECT_EQ(result.status.error_number(), c.error) << c.step;
    EXPECT_EQ(result.status.path(), kPage) << c.step;
    EXPECT_EQ(fs_.Contents(kPage), "old page") << c.step;
    EXPECT_EQ(fs_.Names(kFolder), Names{"DSC.htm"}) << c.step;
    EXPECT_EQ(fs_.open_pages(), 0) << c.step;
  }
  fs_.faults = {};
  fs_.faults.write_fails_at = static_cast<long>(size);  // Exactly room for the page.
  EXPECT_EQ(Generate().outcome, GenerateOutcome::kDone);
  EXPECT_EQ(fs_.Contents(kPage), NewPage());
}

// A folder sync that fails after the rename does not undo it; the outcome stays kDone and the
// error is reported only in folder_sync.
TEST_F(PageFaultTest, AFolderThatCannotBeSyncedStillHasTheNewPage) {
  fs_.faults.sync_folder = EIO;
  const GenerateResult result = Generate();
  EXPECT_EQ(result.outcome, GenerateOutcome::kDone);
  EXPECT_EQ(result.folder_sync.op(), Op::kSyncFolder);
  EXPECT_EQ(fs_.Contents(kPage), NewPage());
}

// First run: the mode 0640 is kept, with no other links and no lost owner. Second run: the old
// page is owned by 0 with 3 links, and faults.owner stops the owner being kept. The result then
// reports 2 other links (3 minus this one) and owner_lost, and the new page belongs to kSelf while
// keeping mode 0666.
TEST_F(PageFaultTest, AReplacedPageKeepsItsModeAndOwnerOrSaysWhatChangedHands) {
  GenerateResult result = Generate();
  EXPECT_EQ(result.outcome, GenerateOutcome::kDone);
  EXPECT_EQ(fs_.Info(kPage).mode, 0640u);
  EXPECT_EQ(result.other_links, 0u);
  EXPECT_FALSE(result.owner_lost);

  fs_.AddFile(kPage, "old", 0666, /*owner=*/0, /*links=*/3);
  fs_.faults.owner = true;
  result = Generate();
  EXPECT_EQ(result.outcome, GenerateOutcome::kDone);
  EXPECT_EQ(result.other_links, 2u);
  EXPECT_TRUE(result.owner_lost);
  EXPECT_EQ(fs_.Info(kPage).owner, MemoryFileSystem::kSelf);
  EXPECT_EQ(fs_.Info(kPage).mode, 0666u);
}

// The user is asked before the mode is found to block the write, and the refused open leaves the
// old contents in place.
TEST_F(PageFaultTest, AReadOnlyPageIsAnOpenErrorAfterTheQuestion) {
  fs_.AddFile(kPage, "old page", 0444);
  const GenerateResult result = Generate();
  EXPECT_EQ(result.outcome, GenerateOutcome::kOpenError);
  EXPECT_EQ(asked_, Names{kPage});
  EXPECT_EQ(fs_.Contents(kPage), "old page");
}

// Wherever a link at the page path leads, the page replaces the link.
TEST_F(PageFaultTest, ALinkAtThePagePathIsReplacedItself) {
  fs_.AddFile("/elsewhere/decoy", "decoy", 0666, /*owner=*/0, /*links=*/2);
  fs_.AddSpecial("/p/fifo");
  fs_.AddFolder("/p/sub");
  // For each target, declining leaves the link as it is, and accepting puts a regular page where
  // the link was. The decoy reports no other links because the link is never followed, and the
  // fifo keeps its kind.
  for (const char* target : {"/elsewhere/decoy", "gone", "fifo", "sub"}) {
    fs_.AddLink(kPage, target);
    EXPECT_EQ(Generate(false).outcome, GenerateOutcome::kDeclined) << target;
    EXPECT_EQ(fs_.Info(kPage).kind, FileKind::kLink) << target;
    const GenerateResult result = Generate();
    EXPECT_EQ(result.outcome, GenerateOutcome::kDone) << target;
    EXPECT_EQ(asked_, Names{kPage}) << target;
    EXPECT_EQ(fs_.Contents(kPage), NewPage()) << target;
    EXPECT_EQ(result.other_links, 0u) << target;
    EXPECT_FALSE(result.owner_lost) << target;
  }
  EXPECT_EQ(fs_.Contents("/elsewhere/decoy"), "decoy");
  EXPECT_EQ(fs_.Info("/p/fifo").kind, FileKind::kOther);
}

// A folder at the path fails with EISDIR before any question is asked. A special file is asked
// about once, then create refuses it and it stays as it was.
TEST_F(PageFaultTest, AFolderOrSpecialFileAtThePagePathIsNeverReplaced) {
  fs_.AddFolder(kPage);
  EXPECT_EQ(Generate().status.error_number(), EISDIR);
  EXPECT_TRUE(asked_.empty());

  fs_.AddSpecial("/p/pipe.htm");
  ScriptedUi ui(true);
  const GenerateResult result = GeneratePage("/p/pipe.htm", request_, ui, FixedDate("d"), fs_);
  EXPECT_EQ(result.outcome, GenerateOutcome::kOpenError);
  EXPECT_EQ(result.status.ToString(), "create /p/pipe.htm: Not a regular file");
  EXPECT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(fs_.Info("/p/pipe.htm").kind, FileKind::kOther);
}

}  // namespace
}  // namespace lumenfold
