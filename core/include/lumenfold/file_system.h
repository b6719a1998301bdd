// Everything the core asks of the file system: list a folder, look at the
// page path, and create a new page and put it in place. The host's
// implementation is PosixFileSystem; tests use MemoryFileSystem.
#ifndef LUMENFOLD_FILE_SYSTEM_H_
#define LUMENFOLD_FILE_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lumenfold/status.h"

namespace lumenfold {

enum class FileKind {
  kMissing,  // Nothing of that name.
  kFile,     // A regular file.
  kLink,     // A symbolic link, wherever it leads (only Look() reports links).
  kDirectory,
  kOther,  // A FIFO, socket or device; in a listing also a link that leads nowhere.
};

// What Look() found at a path.
struct PathInfo {
  FileKind kind = FileKind::kMissing;
  std::uint32_t mode = 0;  // Permission bits.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 0;  // Names of the same file, this one included.
};

// Called with each entry's name and kind; a link counts as what it leads to.
using EntryVisitor = std::function<void(std::string_view name, FileKind kind)>;

// A page being written. Until Commit() succeeds it is nowhere to be seen
// under the page's name, and destroying it removes everything it made.
class NewPage {
 public:
  virtual ~NewPage() = default;
  // Appends all of `bytes`, or fails with kWrite.
  virtual Status Append(std::string_view bytes) = 0;
  // Syncs and closes the file, then puts it at the page path in one step:
  // whatever was there (a link itself, never the file it leads to) is
  // replaced. On failure the page path keeps what it had.
  virtual Status Commit() = 0;
  // After Commit(): syncs the folder, so that after a power cut the page
  // path holds the old page or the new one.
  virtual Status SyncFolder() = 0;
  // False when the replaced file's owner or group could not be given to the page.
  virtual bool owner_kept() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Visits every entry of `folder` but "." and ".." (an empty folder text is
  // the current folder). Fails with kOpenFolder when the folder cannot be
  // opened, and with kReadFolder when the listing breaks off, however many
  // entries it visited before.
  virtual Status ListFolder(const std::string& folder, const EntryVisitor& visit) = 0;

  // What is at `path` itself; a link there is not followed. Nothing there
  // is no failure: `info->kind` is then kMissing.
  virtual Status Look(const std::string& path, PathInfo* info) = 0;

  // Starts a new page for `path` in the same folder. `replaced` is what
  // Look() found at `path`: a regular file there must be writable, and its
  // mode, owner and group go to the new page; anything else there leaves
  // the new page the mode of any new file. Fails with kCreate.
  virtual Status CreatePage(const std::string& path, const PathInfo& replaced,
                            std::unique_ptr<NewPage>* page) = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_FILE_SYSTEM_H_
