// The host's folder handle, its new files and its files open for reading:
// every step by descriptor, relative to a folder opened once, so that a link
// planted on the way is never followed.
#ifndef LUMENFOLD_CORE_SRC_POSIX_FOLDER_H_
#define LUMENFOLD_CORE_SRC_POSIX_FOLDER_H_

#include <memory>
#include <string>

#include "lumenfold/file_system.h"

namespace lumenfold {

class PosixInputFile final : public InputFile {
 public:
  // Opens `name` relative to `folder_fd` (or AT_FDCWD); `shown` names it in
  // a failure. `no_follow`: a link there fails with kNotAFile.
  static Status Open(int folder_fd, const std::string& name, const std::string& shown,
                     std::unique_ptr<InputFile>* file, bool no_follow = false);
  // Opens `name` as Open() does, but only a file that everyone may read,
  // and through a link only when it is root's or the process's user's and
  // its target passes through no further link: so that nothing another
  // user planted leads the run to a file that user could not read.
  static Status OpenPublic(int folder_fd, const std::string& name, const std::string& shown,
                           std::unique_ptr<InputFile>* file);
  ~PosixInputFile() override;

  Status Read(void* buffer, std::size_t size, std::size_t* got) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;
  const FileStamp& stamp() const override { return stamp_; }
  int descriptor() const override { return fd_; }

 private:
  PosixInputFile(int fd, std::string shown, const FileStamp& stamp)
      : fd_(fd), shown_(std::move(shown)), stamp_(stamp) {}
  // Takes `fd`, opened without waiting: a regular file, or a failure.
  static Status Take(int fd, const std::string& shown, bool public_only,
                     std::unique_ptr<InputFile>* file);

  int fd_;
  std::string shown_;
  FileStamp stamp_;
};

class PosixFolder final : public Folder {
 public:
  // Opens the folder at `path` as FileSystem::OpenFolder() does.
  // REQUIRES: `path` ends in '/'.
  static Status Open(const std::string& path, bool make, bool unnamed_where_allowed,
                     std::unique_ptr<Folder>* folder);
  // The same, with the parent folder at `parent` relative to `parent_at`
  // (or AT_FDCWD); `own_only`: a folder that is not the process's user's,
  // or that other users may write, fails with kOpenFolder.
  static Status Open(int parent_at, const std::string& parent, const std::string& path, bool make,
                     bool unnamed_where_allowed, bool own_only, std::unique_ptr<Folder>* folder);
  ~PosixFolder() override;

  const std::string& path() const override { return path_; }
  Status Look(const std::string& name, PathInfo* info) override;
  Status ReadSmallFile(const std::string& name, std::size_t limit, std::string* bytes) override;
  Status CreateFile(const std::string& name, std::unique_ptr<NewFile>* file) override;
  Status Remove(const std::string& name) override;
  Status RemoveEmptyFolder(const std::string& name) override;
  Status Lock(const LockWait& wait) override;
  void RemoveLeftovers() override;

 private:
  PosixFolder(int fd, std::string path, bool unnamed_where_allowed)
      : fd_(fd), path_(std::move(path)), unnamed_where_allowed_(unnamed_where_allowed) {}

  // Opens the lock file, made if need be, as one only this user may open.
  Status OpenLockFile(int* fd);

  int fd_;
  std::string path_;
  bool unnamed_where_allowed_;
  int lock_fd_ = -1;  // Once locked.
};

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_FOLDER_H_
