// Everything the core asks of the file system: list a folder, look at the
// page path, create a new page and put it in place; and for the thumbnails,
// read pictures and keep one folder of files it made. The host's
// implementation is PosixFileSystem; tests use MemoryFileSystem.
#ifndef LUMENFOLD_FILE_SYSTEM_H_
#define LUMENFOLD_FILE_SYSTEM_H_

#include <chrono>
#include <cstddef>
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

// What tells one content of a file from another: any edit, replacement or
// change of its attributes changes one of these, whatever times are set back.
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// What Look() found at a path.
struct PathInfo {
  FileKind kind = FileKind::kMissing;
  std::uint32_t mode = 0;  // Permission bits.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 0;  // Names of the same file, this one included.
  FileStamp stamp;
  std::uint64_t device = 0;  // With the stamp's inode, tells one file from every other.
};

// Called with each entry's name and kind; a link counts as what it leads to.
using EntryVisitor = std::function<void(std::string_view name, FileKind kind)>;

// How long Folder::Lock() waits for another process to let go of the
// lock, and what it tells while it waits.
struct LockWait {
  std::chrono::milliseconds longest{0};  // 0: not at all.
  // Called once, when the wait begins (never when `longest` is 0).
  std::function<void()> waiting;
  // Asked now and then while it waits: true ends the wait.
  std::function<bool()> stop;
};

// A file being written. Until Commit() succeeds it is nowhere to be seen
// under its name, and destroying it removes everything it made.
class NewFile {
 public:
  virtual ~NewFile() = default;
  // Appends all of `bytes`, or fails with kWrite.
  virtual Status Append(std::string_view bytes) = 0;
  // Its open descriptor, read and write, for another process to fill
  // before Commit(); -1 when it has none.
  virtual int descriptor() const { return -1; }
  // Syncs and closes the file, then puts it at its name in one step:
  // whatever was there (a link itself, never the file it leads to; another
  // name of the same file keeps the old contents) is replaced. On failure
  // the name keeps what it had.
  virtual Status Commit() = 0;
};

// A page being written, as a NewFile at the page path.
class NewPage : public NewFile {
 public:
  // After Commit(): syncs the folder, so that after a power cut the page
  // path holds the old page or the new one.
  virtual Status SyncFolder() = 0;
  // False when the replaced file's owner or group could not be given to the page.
  virtual bool owner_kept() const = 0;
};

// A file open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes from the offset on; `*got` is 0 at the end.
  // Fails with kRead.
  virtual Status Read(void* buffer, std::size_t size, std::size_t* got) = 0;
  // Moves the offset as lseek() does (SEEK_SET, SEEK_CUR, SEEK_END) and
  // returns it; -1 when it cannot.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  // The file that was opened, as it was then.
  virtual const FileStamp& stamp() const = 0;
  // Its open descriptor, to hand to another process (which then shares its
  // offset); -1 when it has none.
  virtual int descriptor() const { return -1; }
};

// A folder opened once: every name below is a bare name in it, and every
// effect stays inside it, whatever is later renamed or linked on the way.
class Folder {
 public:
  virtual ~Folder() = default;
  // The path it was opened by, ending in '/': for messages.
  virtual const std::string& path() const = 0;
  // What is at `name` itself; a link is not followed.
  virtual Status Look(const std::string& name, PathInfo* info) = 0;
  // The regular file `name` whole, when it holds at most `limit` bytes.
  // Fails with kNotAFile for a link or anything but a regular file, and
  // with kTooLarge past the limit; never waits on a FIFO or device.
  virtual Status ReadSmallFile(const std::string& name, std::size_t limit,
                               std::string* bytes) = 0;
  // Starts a new file that Commit() puts at `name`. Fails with kCreate.
  virtual Status CreateFile(const std::string& name, std::unique_ptr<NewFile>* file) = 0;
  // Removes the name `name` (a link itself, never a folder). Nothing there
  // is no failure.
  virtual Status Remove(const std::string& name) = 0;
  // Removes the folder `name` when it is empty (never a link). Nothing
  // there is no failure; a folder that still holds anything fails with
  // kRemove and is left as it is.
  virtual Status RemoveEmptyFolder(const std::string& name) = 0;
  // Takes this folder's lock for as long as the Folder lives: a file in it
  // (kLockName) that only its owner may open, so that no other user can
  // hold it. While another process holds it, waits as `wait` says; fails
  // with kLock and EWOULDBLOCK once that wait is over, and with kLock and
  // EINTR when `wait.stop` ends it. Fails with kLock also when the lock
  // file cannot be made or used.
  virtual Status Lock(const LockWait& wait) = 0;
  // Removes what runs that are gone left behind while writing new files.
  virtual void RemoveLeftovers() = 0;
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

  // What `path` leads to, following links. Nothing there is no failure.
  virtual Status LookThrough(const std::string& path, PathInfo* info) = 0;

  // Opens a regular file for reading, following links, without ever waiting
  // (a FIFO swapped in fails at once). Fails with kOpen, or with kNotAFile
  // for anything but a regular file.
  virtual Status OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) = 0;

  // Opens the folder `path` (ending in '/'); `make`: makes it first when it
  // is missing. A link at its last step is not followed: kNotAFile, as for
  // anything else there but a folder. Fails with kOpenFolder or kMakeFolder.
  virtual Status OpenFolder(const std::string& path, bool make,
                            std::unique_ptr<Folder>* folder) = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_FILE_SYSTEM_H_
