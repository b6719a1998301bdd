// The file system of the machine we run on.
#ifndef LUMENFOLD_POSIX_FILE_SYSTEM_H_
#define LUMENFOLD_POSIX_FILE_SYSTEM_H_

#include <string>
#include <utility>
#include <vector>

#include "lumenfold/file_system.h"

namespace lumenfold {

// One part of the way to a pinned folder: a folder passed through, or a
// link followed, as it was when it was opened.
struct WayPart {
  std::string path;                      // The way as walked up to this part, for messages.
  FileKind kind = FileKind::kDirectory;  // kDirectory or kLink.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;  // Permission bits, set-id and sticky bits included.
  // Users other than root and the folder's owner could have put something
  // else at this part's name: its folder lets them write, and is not
  // sticky, or this part is neither root's nor the folder's owner's.
  bool replaceable = false;
  std::uint32_t folder_owner = 0;  // The owner of the folder it is in.
};

// Lists entries as the directory reports them, asking the file's own kind
// only of links and of entries whose kind the directory does not tell.
//
// A new page is written as an unnamed file (O_TMPFILE) where the file system
// allows it, and gets a hidden name beside the page only to be renamed over
// it; elsewhere it is written under that hidden name from the start. While
// a hidden name exists, SIGINT, SIGTERM and SIGHUP (unless the program has
// its own handler for them or ignores them) first remove it, then end the
// process as the signal would. The hidden name tells the machine and the
// process that made it; before writing under one, a page removes those of
// its folder whose process on this machine has ended (a killed run's). A
// new page (one that replaces no file) has mode 0644 less the umask.
//
// For a run of root's over folders that other users control, the folders
// can be pinned: opened once, part by part, and from then on every path in
// them names what was opened, whatever is renamed or swapped later.
class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  // Opens `folder` (ending in '/'; "" for the current one) as written, one
  // part after the other from "/" (a relative one from the current
  // folder's own way), never following a link before it is one of `way`'s
  // parts; from then on a path of a file in it, or of the folder itself,
  // names what was opened here, and no path outside the pinned folders
  // names anything (EBADF). Fails with kOpenFolder when a part cannot
  // be opened, or is neither a folder nor a link.
  Status Pin(const std::string& folder, std::vector<WayPart>* way);
  // True when `folder`, reached by its path now, is still the one pinned.
  bool StillPinned(const std::string& folder) const;
  // OpenForReading() then opens only files that everyone may read, checked
  // on the file opened, and follows no link to them but root's or its own user's, which
  // leads on through no further link.
  void ReadOnlyWhatAllMayRead() { public_only_ = true; }
  // OpenFolder() then opens only folders of the process's own user that
  // no other user may write.
  void WriteOnlyIntoOwnFolders() { own_folders_only_ = true; }

  Status ListFolder(const std::string& folder, const EntryVisitor& visit) override;
  Status Look(const std::string& path, PathInfo* info) override;
  Status CreatePage(const std::string& path, const PathInfo& replaced,
                    std::unique_ptr<NewPage>* page) override;
  Status LookThrough(const std::string& path, PathInfo* info) override;
  Status OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  Status OpenFolder(const std::string& path, bool make, std::unique_ptr<Folder>* folder) override;

 private:
  // Where a path is, for the calls at (descriptor, name): in a pinned
  // folder, relative to it ("." for the folder itself); else as written.
  // A descriptor and a name to use with it; `owned` (a folder deeper in a
  // pinned one, opened for this path alone) is closed with it.
  struct At {
    At(int at_fd, std::string at_name, int owned_fd = -1)
        : fd(at_fd), name(std::move(at_name)), owned(owned_fd) {}
    ~At();
    At(const At&) = delete;
    At& operator=(const At&) = delete;
    int fd;
    std::string name;
    int owned;
  };
  At Where(const std::string& path) const;

  struct Pinned {
    std::string folder;
    int fd;
  };
  std::vector<Pinned> pinned_;
  bool public_only_ = false;
  bool own_folders_only_ = false;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_POSIX_FILE_SYSTEM_H_
