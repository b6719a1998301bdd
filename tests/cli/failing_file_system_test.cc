// lumenfold-cli on a file system that fails or is hostile: a listing that
// breaks off, a link planted at the page path, a run killed mid-write, a
// page shared with other names or owners.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "run_cli.h"
#include "support/page_test_util.h"
#include "names/temp_file_name.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::CliSetup;
using test::Entries;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

CliSetup ListingFailsAfter(int entries) {
  CliSetup setup;
  setup.environment = {std::string("LD_PRELOAD=") + LUMENFOLD_READDIR_SHIM,
                       "LUMENFOLD_READDIR_FAIL_AFTER=" + std::to_string(entries),
                       // The shim comes before the sanitizers' runtime in a sanitized build.
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
  return setup;
}

// As on a file system without unnamed files; with `stop`, the program
// stops itself at its first write to the page's hidden name.
CliSetup WithoutUnnamedFiles(bool stop = false) {
  CliSetup setup;
  setup.environment = {std::string("LD_PRELOAD=") + LUMENFOLD_NAMED_TEMP_SHIM,
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (stop) setup.environment.push_back("LUMENFOLD_STOP_IN_TEMP_WRITE=1");
  return setup;
}

class FailingFileSystemTest : public ::testing::Test {
 protected:
  FailingFileSystemTest() {
    for (int i = 0; i < 50; ++i) WriteFile(dir_ / ("IMG_" + std::to_string(i) + ".jpg"), "x");
    WriteFile(Page(), "old page");
  }
  std::string Folder() const { return dir_ / ""; }
  std::string Page() const { return dir_ / "DSC.htm"; }
  TempDir dir_;
};

// Reading the folder fails for real, part way, under the program: it must
// not take the names it got for the whole folder.
TEST_F(FailingFileSystemTest, AListingThatBreaksOffWritesNothing) {
  for (const int entries : {0, 10, 40}) {
    const CliRun run = RunCli({"-y", Folder()}, ListingFailsAfter(entries));
    EXPECT_EQ(run.status, 1) << entries;
    EXPECT_EQ(run.err, "lumenfold-cli: reading " + Folder() +
                           " failed part way: Input/output error; nothing was written\n");
    EXPECT_EQ(ReadFile(Page()), "old page") << entries;
  }
  const CliRun list = RunCli({"--list", Folder()}, ListingFailsAfter(10));
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.out, "");
  EXPECT_EQ(Lines(list.err), 1u) << list.err;
  // The shim lets a listing through that ends before its limit.
  EXPECT_EQ(RunCli({"-y", "-q", Folder()}, ListingFailsAfter(100)).status, 0);
  EXPECT_NE(ReadFile(Page()), "old page");
}

// In a folder anyone may write to, another user plants a link at the page
// path to a file of root's: root's run replaces the link, not the file.
TEST_F(FailingFileSystemTest, APlantedLinkIsReplacedAndItsTargetKeepsItsBytes) {
  TempDir elsewhere;
  const std::string decoy = elsewhere / "decoy";
  WriteFile(decoy, "decoy bytes");
  chmod(Folder().c_str(), 01777);
  std::filesystem::remove(Page());
  std::filesystem::create_symlink(decoy, Page());
  lchown(Page().c_str(), 65534, 65534);

  const CliRun kept = RunCli({Folder()});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "lumenfold-cli: " + Page() + " exists; kept it (use --yes to replace it)\n");
  EXPECT_TRUE(std::filesystem::is_symlink(Page()));

  const CliRun run = RunCli({"-y", Folder()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "lumenfold-cli: wrote " + Page() + ": 50 pictures, 0 other entries\n");
  EXPECT_FALSE(std::filesystem::is_symlink(Page()));
  EXPECT_NE(ReadFile(Page()).find("IMG_49.jpg"), std::string::npos);
  EXPECT_EQ(ReadFile(decoy), "decoy bytes");
}

TEST_F(FailingFileSystemTest, OtherNamesOfTheReplacedPageAreToldOf) {
  ASSERT_EQ(link(Page().c_str(), (dir_ / "other.htm").c_str()), 0);
  const CliRun run = RunCli({"-y", Folder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "lumenfold-cli: warning: replaced " + Page() +
                         ": 1 other hard link keeps the old page\n"
                         "lumenfold-cli: wrote " +
                         Page() + ": 50 pictures, 0 other entries\n");
  EXPECT_EQ(ReadFile(dir_ / "other.htm"), "old page");
  EXPECT_NE(ReadFile(Page()), "old page");
}

// A user who may write root's page, but not give a file to root, replaces
// it with a page of their own, and is told.
TEST_F(FailingFileSystemTest, AnOwnerThatCannotBeKeptIsToldOf) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set up another user's page";
  chown(Folder().c_str(), 65534, 65534);
  chmod(Page().c_str(), 0666);
  CliSetup setup;
  setup.as_nobody = true;
  const CliRun run = RunCli({"-y", Folder()}, setup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.err.find("warning: replaced " + Page() + ": its owner and group could not be kept\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Lines(run.err), 2u) << run.err;
  struct stat st {};
  stat(Page().c_str(), &st);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// A run killed between naming its new page and renaming it over the old
// leaves a whole page under a hidden name, however the page was written:
// the next run removes it, whichever way it writes.
TEST_F(FailingFileSystemTest, ARunKilledAtItsRenameLeavesNothingAfterTheNext) {
  const struct {
    const char* how;
    bool unnamed;
  } paths[] = {{"unnamed", true}, {"named", false}};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.how);
    WriteFile(Page(), "old page");
    CliSetup stopping = WithoutUnnamedFiles();
    stopping.environment.push_back("LUMENFOLD_STOP_AT_RENAME=1");
    if (path.unnamed) stopping.environment.push_back("LUMENFOLD_UNNAMED_ALLOWED=1");
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      for (const int fd : {0, 1, 2}) dup2(null, fd);
      test::detail::ExecCli({"-y", "-q", Folder()}, stopping);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::vector<std::string> left = Entries(Folder());
    std::erase_if(left, [](const std::string& name) { return !ParseTempFileName(name); });
    ASSERT_EQ(left.size(), 1u);
    const std::string torn = ReadFile(dir_ / left.front());
    EXPECT_EQ(torn.substr(torn.size() - 9), "</HTML>\r\n");
    EXPECT_EQ(ReadFile(Page()), "old page");

    const CliRun next =
        RunCli({"-y", "-q", Folder()}, path.unnamed ? CliSetup{} : WithoutUnnamedFiles());
    EXPECT_EQ(next.status, 0) << next.err;
    left = Entries(Folder());
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.starts_with('.'); }),
              0)
        << left.front();
    EXPECT_NE(ReadFile(Page()), "old page");
  }
}

// Whatever ends a run while it writes the page of a big folder, the old
// page stays whole and no file of the run is left.
TEST(KilledRunTest, LeavesNoFileBehindAndAWholePage) {
  TempDir dir;
  constexpr int kEntries = 200000;
  for (int i = 0; i < kEntries; ++i) {
    const int fd = open((dir / ("IMG_" + std::to_string(i) + ".jpg")).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << i;
    close(fd);
  }
  const std::string page = dir / "DSC.htm";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    bool killed_mid_write = false;
    for (int attempt = 0; attempt < 20 && !killed_mid_write; ++attempt) {
      WriteFile(page, "old page");
      const pid_t pid = fork();
      if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        test::detail::ExecCli({"-y", "-q", "-s", "3", dir / ""}, {});
      }
      const bool writing = test::WaitUntilWriting(pid, dir / "");
      if (writing) kill(pid, signal_number);
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << status;
      // Too late, the new page is in place: then it must be whole.
      const std::string now = ReadFile(page);
      if (now != "old page") {
        EXPECT_EQ(now.substr(now.size() - 9), "</HTML>\r\n");
      }
      killed_mid_write = writing && WIFSIGNALED(status) && now == "old page";
    }
    ASSERT_TRUE(killed_mid_write) << signal_number;
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "DSC.htm" || name.rfind("IMG_", 0) == 0) << name;
      ++entries;
    }
    EXPECT_EQ(entries, kEntries + 1u) << signal_number;
  }
}

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Where the page can only be written under a hidden name, a killed run
// leaves that name behind; the next run there removes it, and no file
// that a live process or another machine may still be writing.
TEST(KilledRunTest, TheNextRunRemovesTheNamedPageOfAKilledRun) {
  TempDir dir;
  WriteFile(dir / "a.jpg", "x");
  WriteFile(dir / "DSC.htm", "old page");
  const TempFileOwner here = ThisProcess();
  const std::set<std::string> others = {
      TempFileName(here, 1),                                // This test: alive.
      TempFileName({here.host + "-2", EndedProcess()}, 2),  // Another machine's.
      ".lumenfold-123456.tmp",                              // Whose, nobody can tell.
  };
  for (const std::string& name : others) WriteFile(dir / name, "not the page");

  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    for (const int fd : {0, 1, 2}) dup2(null, fd);
    test::detail::ExecCli({"-y", "-q", dir / ""}, WithoutUnnamedFiles(/*stop=*/true));
  }
  int status = 0;
  waitpid(pid, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  std::vector<std::string> left = Entries(dir / "");
  std::erase_if(left, [&](const std::string& name) {
    return others.contains(name) || name == "DSC.htm" || name == "a.jpg";
  });
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ParseTempFileName(*left.begin()), (TempFileOwner{here.host, pid})) << *left.begin();
  EXPECT_EQ(ReadFile(dir / "DSC.htm"), "old page");

  const CliRun run = RunCli({"-y", dir / ""}, WithoutUnnamedFiles());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "lumenfold-cli: wrote " + (dir / "DSC.htm") + ": 1 picture, 0 other entries\n");
  std::set<std::string> expected = others;
  expected.insert({"DSC.htm", "a.jpg"});
  EXPECT_EQ(Entries(dir / ""), std::vector<std::string>(expected.begin(), expected.end()));
  EXPECT_EQ(ReadFile(dir / "DSC.htm"), test::RenderPage(test::RequestWith({"DSC.htm", "a.jpg"})));
  for (const std::string& name : others) EXPECT_EQ(ReadFile(dir / name), "not the page") << name;
}

}  // namespace
}  // namespace lumenfold
