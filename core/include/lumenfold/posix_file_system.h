// The file system of the machine we run on.
#ifndef LUMENFOLD_POSIX_FILE_SYSTEM_H_
#define LUMENFOLD_POSIX_FILE_SYSTEM_H_

#include "lumenfold/file_system.h"

namespace lumenfold {

// Lists entries as the directory reports them, asking the file's own kind
// only of links and of entries whose kind the directory does not tell.
//
// A new page is written as an unnamed file (O_TMPFILE) where the file system
// allows it, and gets a hidden name beside the page only to be renamed over
// it; elsewhere it is written under that hidden name from the start. While
// a hidden name exists, SIGINT, SIGTERM and SIGHUP (unless the program has
// its own handler for them or ignores them) first remove it, then end the
// process as the signal would. The hidden name tells the machine and the
// process that made it; before it is written, a page removes those of its
// folder whose process on this machine has ended (a killed run's). A new
// page (one that replaces no file) has mode 0644 less the umask.
class PosixFileSystem final : public FileSystem {
 public:
  Status ListFolder(const std::string& folder, const EntryVisitor& visit) override;
  Status Look(const std::string& path, PathInfo* info) override;
  Status CreatePage(const std::string& path, const PathInfo& replaced,
                    std::unique_ptr<NewPage>* page) override;
  Status LookThrough(const std::string& path, PathInfo* info) override;
  Status OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  Status OpenFolder(const std::string& path, bool make, std::unique_ptr<Folder>* folder) override;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_POSIX_FILE_SYSTEM_H_
