#include "posix/posix_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "lumenfold/name_rules.h"
#include "posix/posix_stat.h"
#include "posix/posix_write.h"
#include "posix/posix_stale_temp_files.h"
#include "posix/stop_signals.h"

namespace lumenfold {
namespace {

// A new file inside a PosixFolder, which takes its hidden name and is
// renamed over its own with stop signals held off, so that no stop leaves
// the hidden name behind. One named from the start is left by a stop while
// it is written for a later run to remove (RemoveLeftovers), as a kill does.
class PosixNewFile final : public NewFile {
 public:
  PosixNewFile(int folder_fd, std::string name, std::string shown)
      : file_(folder_fd, std::move(name), std::move(shown), {}, kRenditionFileMode) {}

  Status Start(bool unnamed_where_allowed) {
    if (unnamed_where_allowed && file_.StartUnnamed()) return Status::Ok();
    return file_.StartNamed();
  }

  Status Append(std::string_view bytes) override { return file_.Append(bytes); }

  Status Commit() override {
    const Status synced = file_.Sync();
    if (!synced.ok()) return synced;
    BlockedStopSignals blocked;
    return file_.Replace();
  }

 private:
  PosixFileWriter file_;
};

int OpenDirectory(int at, const std::string& name, bool no_follow) {
  return ::openat(at, name.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (no_follow ? O_NOFOLLOW : 0));
}

}  // namespace

Status PosixInputFile::Open(int folder_fd, const std::string& name, const std::string& shown,
                            std::unique_ptr<InputFile>* file, bool no_follow) {
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is
  // then refused for what it is.
  const int fd = ::openat(folder_fd, name.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (no_follow ? O_NOFOLLOW : 0));
  if (fd < 0) {
    return errno == ELOOP && no_follow ? Status::Failed(Status::Op::kNotAFile, shown, "")
                                       : Status::FromErrno(Status::Op::kOpen, shown, errno);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Status::FromErrno(Status::Op::kOpen, shown, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Failed(Status::Op::kNotAFile, shown, "");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file->reset(new PosixInputFile(fd, shown, PathInfoOf(st).stamp));
  return Status::Ok();
}

PosixInputFile::~PosixInputFile() { ::close(fd_); }

Status PosixInputFile::Read(void* buffer, std::size_t size, std::size_t* got) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::FromErrno(Status::Op::kRead, shown_, errno);
    *got = static_cast<std::size_t>(n);
    return Status::Ok();
  }
}

std::int64_t PosixInputFile::Seek(std::int64_t offset, int whence) {
  return ::lseek(fd_, offset, whence);
}

// The folder's own name is opened relative to its parent without following
// a link: a link planted in its place would lead every later step elsewhere.
Status PosixFolder::Open(const std::string& path, bool make, bool unnamed_where_allowed,
                         std::unique_ptr<Folder>* folder) {
  assert(!path.empty() && path.back() == '/');
  const std::string trimmed = path.substr(0, path.size() - 1);
  const std::string parent(FolderPart(trimmed));
  const std::string name(BareName(trimmed));
  const int parent_fd = OpenDirectory(AT_FDCWD, parent.empty() ? "." : parent, false);
  if (parent_fd < 0) return Status::FromErrno(Status::Op::kOpenFolder, path, errno);
  if (make && ::mkdirat(parent_fd, name.c_str(), kRenditionFolderMode) != 0 && errno != EEXIST) {
    const int error = errno;
    ::close(parent_fd);
    return Status::FromErrno(Status::Op::kMakeFolder, path, error);
  }
  const int fd = OpenDirectory(parent_fd, name, true);
  const int error = errno;
  ::close(parent_fd);
  if (fd < 0) {
    if (error == ELOOP || error == ENOTDIR) return Status::Failed(Status::Op::kNotAFile, path, "");
    return Status::FromErrno(Status::Op::kOpenFolder, path, error);
  }
  folder->reset(new PosixFolder(fd, path, unnamed_where_allowed));
  return Status::Ok();
}

PosixFolder::~PosixFolder() { ::close(fd_); }  // Also lets go of the lock.

Status PosixFolder::Look(const std::string& name, PathInfo* info) {
  struct stat st;
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return Status::FromErrno(Status::Op::kLook, path_ + name, errno);
    *info = PathInfo{};
    return Status::Ok();
  }
  *info = PathInfoOf(st);
  return Status::Ok();
}

Status PosixFolder::ReadSmallFile(const std::string& name, std::size_t limit, std::string* bytes) {
  std::unique_ptr<InputFile> file;
  const Status opened = PosixInputFile::Open(fd_, name, path_ + name, &file, true);
  if (!opened.ok()) return opened;
  if (file->stamp().size > limit) return Status::Failed(Status::Op::kTooLarge, path_ + name, "");
  bytes->clear();
  char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    const Status read = file->Read(buffer, sizeof buffer, &got);
    if (!read.ok()) return read;
    if (got == 0) return Status::Ok();
    // It may grow while it is read.
    if (bytes->size() + got > limit) return Status::Failed(Status::Op::kTooLarge, path_ + name, "");
    bytes->append(buffer, got);
  }
}

Status PosixFolder::CreateFile(const std::string& name, std::unique_ptr<NewFile>* file) {
  auto made = std::make_unique<PosixNewFile>(fd_, name, path_ + name);
  const Status started = made->Start(unnamed_where_allowed_);
  if (!started.ok()) return started;
  *file = std::move(made);
  return Status::Ok();
}

Status PosixFolder::Remove(const std::string& name) {
  if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
    return Status::FromErrno(Status::Op::kRemove, path_ + name, errno);
  return Status::Ok();
}

// A signal while it waits ends the wait with EINTR, so that a user who
// gives up waiting for the other run can stop this one.
Status PosixFolder::Lock() {
  if (::flock(fd_, LOCK_EX) != 0) return Status::FromErrno(Status::Op::kLock, path_, errno);
  return Status::Ok();
}

void PosixFolder::RemoveLeftovers() { RemoveStaleTempFilesAt(fd_); }

}  // namespace lumenfold
