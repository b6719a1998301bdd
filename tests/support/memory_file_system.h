// A file system held in memory, with failures on demand: for tests.
#ifndef LUMENFOLD_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define LUMENFOLD_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumenfold/file_system.h"

namespace lumenfold {

// Paths are taken as written: "/p/" names the folder "/p", and "/p/a.jpg" a
// file in it. Links lead to absolute paths or to names in their own folder.
class MemoryFileSystem final : public FileSystem {
 public:
  // The failures to give, by the system's error number (0: none).
  struct Faults {
    int open_folder = 0;
    long list_fails_after = -1;  // Entries visited before the listing fails with EIO.
    int look = 0;
    int create = 0;
    long write_fails_at = -1;  // The page's byte offset where writing fails with ENOSPC.
    int sync = 0;
    int close = 0;
    int rename = 0;
    int sync_folder = 0;
    bool owner = false;  // The replaced file's owner cannot be given away.
    // For every other step (opening, reading, making a folder, a new file's
    // create, write and rename, remove, lock): the error to give for `op`
    // on `path`, or 0.
    std::function<int(Status::Op op, const std::string& path)> step;
  };
  Faults faults;

  // Who the program runs as: owner and group of every new page.
  static constexpr std::uint32_t kSelf = 1000;

  void AddFolder(const std::string& folder);
  // Adds a file (and its folder). It is writable when `mode` lets its owner write.
  void AddFile(const std::string& path, std::string bytes, std::uint32_t mode = 0644,
               std::uint32_t owner = kSelf, std::uint64_t links = 1);
  void AddLink(const std::string& path, std::string target);
  void AddSpecial(const std::string& path);  // A FIFO, say.

  // The bytes of the file at `path` (following no link), if it is one.
  std::optional<std::string> Contents(const std::string& path) const;
  // What is at `path` itself.
  PathInfo Info(const std::string& path) const;
  // The names of every entry of `folder`, hidden ones included, sorted.
  std::vector<std::string> Names(const std::string& folder) const;
  // Pages started and not yet committed or dropped.
  int open_pages() const {
    const auto held = Hold();
    return open_pages_;
  }

  Status ListFolder(const std::string& folder, const EntryVisitor& visit) override;
  Status Look(const std::string& path, PathInfo* info) override;
  Status CreatePage(const std::string& path, const PathInfo& replaced,
                    std::unique_ptr<NewPage>* page) override;
  Status LookThrough(const std::string& path, PathInfo* info) override;
  Status OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  Status OpenFolder(const std::string& path, bool make, std::unique_ptr<Folder>* folder) override;

  // Files started in a folder and not yet committed or dropped.
  int open_files() const {
    const auto held = Hold();
    return open_files_;
  }
  // Folders locked now.
  int locked_folders() const {
    const auto held = Hold();
    return locked_folders_;
  }

 private:
  class MemoryPage;
  class MemoryFolder;
  class MemoryNewFile;
  class MemoryInputFile;
  struct Node {
    PathInfo info;
    std::string bytes;   // A file's contents.
    std::string target;  // A link's target.
  };

  // The renditions use the file system from several threads at once, as
  // they may the real one: every step holds this, the file system's own
  // steps within it included. A copy of the file system gets its own.
  struct StepLock {
    std::recursive_mutex mutex;
    StepLock() = default;
    StepLock(const StepLock&) {}
    StepLock& operator=(const StepLock&) { return *this; }
  };
  std::unique_lock<std::recursive_mutex> Hold() const { return std::unique_lock(step_lock_.mutex); }

  static std::string FolderKey(const std::string& folder);
  FileKind KindOfEntry(const std::string& path) const;
  // Where a link at `path` leads (`path` itself when it is no link).
  std::string Resolved(const std::string& path) const;
  // The error the step fault gives for `op` on `path`, or 0.
  int StepFault(Status::Op op, const std::string& path) const;
  // Puts `bytes` at `path` as a new file: new stamp, one link.
  void PutFile(const std::string& path, std::string bytes, std::uint32_t mode);

  std::set<std::string> folders_;      // Without their trailing '/'.
  std::map<std::string, Node> nodes_;  // By full path.
  int open_pages_ = 0;
  int open_files_ = 0;
  int locked_folders_ = 0;
  std::uint64_t generation_ = 0;  // Stamps every file put in place.
  mutable StepLock step_lock_;
};

// Everything left to read of `file`, up to where reading fails: what the
// tests' fake image libraries make their renditions and notes from.
inline std::string ReadAll(InputFile& file) {
  std::string read;
  char buffer[256];
  std::size_t got = 0;
  while (file.Read(buffer, sizeof buffer, &got).ok() && got > 0) read.append(buffer, got);
  return read;
}

}  // namespace lumenfold

#endif  // LUMENFOLD_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
