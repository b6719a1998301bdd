// A file system held in memory, with failures on demand: for tests.
#ifndef LUMENFOLD_TESTS_CORE_MEMORY_FILE_SYSTEM_H_
#define LUMENFOLD_TESTS_CORE_MEMORY_FILE_SYSTEM_H_

#include <map>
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
  int open_pages() const { return open_pages_; }

  Status ListFolder(const std::string& folder, const EntryVisitor& visit) override;
  Status Look(const std::string& path, PathInfo* info) override;
  Status CreatePage(const std::string& path, const PathInfo& replaced,
                    std::unique_ptr<NewPage>* page) override;

 private:
  class MemoryPage;
  struct Node {
    PathInfo info;
    std::string bytes;   // A file's contents.
    std::string target;  // A link's target.
  };

  static std::string FolderKey(const std::string& folder);
  FileKind KindOfEntry(const std::string& path) const;

  std::set<std::string> folders_;      // Without their trailing '/'.
  std::map<std::string, Node> nodes_;  // By full path.
  int open_pages_ = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_TESTS_CORE_MEMORY_FILE_SYSTEM_H_
