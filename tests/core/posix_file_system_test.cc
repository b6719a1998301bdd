// The host's file system: how a new page comes into being, and what an
// interrupted run leaves (nothing).
#include "lumenfold/posix_file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "page/page_file.h"
#include "support/temp_dir.h"
#include "names/temp_file_name.h"
#include "posix/posix_named_only.h"

namespace lumenfold {
namespace {

using test::Entries;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Names = std::vector<std::string>;

// How the host writes a new page: unnamed where the file system allows it,
// or named from the start, as where it does not.
enum class TempFiles { kUnnamedWhereAllowed, kNamedOnly };

std::unique_ptr<FileSystem> FileSystemWriting(TempFiles temp_files) {
  if (temp_files == TempFiles::kNamedOnly) return NewPosixFileSystemNamedOnly();
  return std::make_unique<PosixFileSystem>();
}

// Runs `body` in a child process; the signal that ended it, or 0.
int SignalEndingChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

class PosixPageTest : public ::testing::TestWithParam<TempFiles> {
 protected:
  PosixPageTest() : fs_(FileSystemWriting(GetParam())), path_(dir_ / "DSC.htm") {}

  // Writes a page of 1 MB at the page path, calling `midway` after half of it
  // reached the file.
  Status Write(const std::function<void()>& midway) {
    PathInfo there;
    EXPECT_TRUE(fs_->Look(path_, &there).ok());
    std::unique_ptr<NewPage> page;
    return WritePageFile(
        *fs_, path_, there,
        [&](PageStream& out) {
          const std::string half(512 * 1024, 'x');
          out.Write(half);
          out.Flush();
          midway();
          out.Write(half);
        },
        &page);
  }

  TempDir dir_;
  std::unique_ptr<FileSystem> fs_;
  std::string path_;
};

// While the page is written, an unnamed file shows in no listing; a named
// one is hidden, and the page keeps its old bytes until the end.
TEST_P(PosixPageTest, TheNewPageHasNoVisibleNameUntilItIsWhole) {
  WriteFile(path_, "old");
  Names during;
  const Status status = Write([&] {
    during = Entries(dir_.folder());
    EXPECT_EQ(ReadFile(path_), "old");
  });
  ASSERT_TRUE(status.ok()) << status.ToString();
  if (GetParam() == TempFiles::kUnnamedWhereAllowed) {
    EXPECT_EQ(during, Names{"DSC.htm"});
  } else {
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(ParseTempFileName(during[0]), ThisProcess()) << during[0];
  }
  EXPECT_EQ(ReadFile(path_).size(), 1024 * 1024u);
  EXPECT_EQ(Entries(dir_.folder()), Names{"DSC.htm"});
}

TEST_P(PosixPageTest, AStopSignalMidWriteRemovesWhatTheRunMadeAndEndsIt) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    WriteFile(path_, "old");
    const int ended_by = SignalEndingChild([&] { Write([&] { raise(signal_number); }); });
    EXPECT_EQ(ended_by, signal_number);
    EXPECT_EQ(Entries(dir_.folder()), Names{"DSC.htm"}) << signal_number;
    EXPECT_EQ(ReadFile(path_), "old") << signal_number;
  }
}

// A program that ignores a signal, or handles it itself, keeps it so.
TEST_P(PosixPageTest, SignalsTheProgramTakesCareOfAreLeftToIt) {
  const int ended_by = SignalEndingChild([&] {
    signal(SIGHUP, SIG_IGN);
    if (!Write([] { raise(SIGHUP); }).ok()) _exit(1);
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_DFL) _exit(2);  // Given back after the page.
    _exit(ReadFile(path_).size() == 1024 * 1024u ? 0 : 3);
  });
  EXPECT_EQ(ended_by, 0);
  EXPECT_EQ(ReadFile(path_).size(), 1024 * 1024u);
}

// A new file of a folder hands its descriptor, open to read and write, to
// another process, which fills it; it comes to its name whole on Commit().
TEST_P(PosixPageTest, ANewFileIsFilledThroughItsDescriptorByAnotherProcess) {
  std::unique_ptr<Folder> folder;
  ASSERT_TRUE(fs_->OpenFolder(dir_.folder(), false, &folder).ok());
  std::unique_ptr<NewFile> file;
  ASSERT_TRUE(folder->CreateFile("clip.mov.web.mp4", &file).ok());
  const int fd = file->descriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  const std::string bytes = "ftyp and the rest of a video";
  EXPECT_EQ(SignalEndingChild([&] {
              if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                _exit(1);
            }),
            0);
  char back[64] = {};
  EXPECT_EQ(pread(fd, back, sizeof back, 0), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(Entries(dir_.folder()).size(), GetParam() == TempFiles::kNamedOnly ? 1U : 0U);
  ASSERT_TRUE(file->Commit().ok());
  EXPECT_EQ(ReadFile(dir_ / "clip.mov.web.mp4"), bytes);
}

INSTANTIATE_TEST_SUITE_P(TempFiles, PosixPageTest,
                         ::testing::Values(TempFiles::kUnnamedWhereAllowed, TempFiles::kNamedOnly),
                         [](const auto& instance) {
                           return instance.param == TempFiles::kNamedOnly ? "Named" : "Unnamed";
                         });

TEST(PosixFileSystem, LookDoesNotFollowALink) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  std::filesystem::create_symlink("file", dir / "link");
  std::filesystem::create_symlink("gone", dir / "dangling");
  PosixFileSystem fs;
  const struct {
    std::string name;
    FileKind kind;
  } cases[] = {{"file", FileKind::kFile},       {"link", FileKind::kLink},
               {"dangling", FileKind::kLink},   {"", FileKind::kDirectory},
               {"missing", FileKind::kMissing}, {"file/below", FileKind::kMissing}};
  for (const auto& c : cases) {
    PathInfo info;
    EXPECT_TRUE(fs.Look(dir / c.name, &info).ok()) << c.name;
    EXPECT_EQ(info.kind, c.kind) << c.name;
  }
}

// What runs that are gone left behind is removed, and nothing else: not a
// file a live process or another machine may be writing, nor a folder or a
// link that merely has such a name.
TEST(PosixFileSystem, LeftoversAreOnlyTheFilesOfEndedRunsHere) {
  const pid_t ended = EndedProcess();
  const TempFileOwner here = ThisProcess();
  const std::string stale = TempFileName({here.host, ended}, 1);
  const std::string stale_folder = TempFileName({here.host, ended}, 2);
  const std::string stale_link = TempFileName({here.host, ended}, 3);
  const std::string alive = TempFileName(here, 4);
  const std::string elsewhere = TempFileName({here.host + "-2", ended}, 5);
  TempDir dir;
  for (const std::string& name : {stale, alive, elsewhere, std::string("kept")}) {
    WriteFile(dir / name, "x");
  }
  std::filesystem::create_directory(dir / stale_folder);
  std::filesystem::create_symlink("kept", dir / stale_link);

  PosixFileSystem fs;
  std::unique_ptr<Folder> folder;
  ASSERT_TRUE(fs.OpenFolder(dir.folder(), false, &folder).ok());
  folder->RemoveLeftovers();
  Names expected = {alive, elsewhere, "kept", stale_folder, stale_link};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.folder()), expected);
  EXPECT_EQ(ReadFile(dir / "kept"), "x");
}

}  // namespace
}  // namespace lumenfold
