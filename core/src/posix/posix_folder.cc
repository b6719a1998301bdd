#include "posix/posix_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "lumenfold/file_names.h"
#include "lumenfold/name_rules.h"
#include "posix/posix_stale_temp_files.h"
#include "posix/posix_stat.h"
#include "posix/posix_write.h"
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

  int descriptor() const override { return file_.fd(); }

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
  return Take(fd, shown, false, file);
}

// A link is opened itself (O_PATH) and looked at by that descriptor, so
// that its owner and its target are those of one and the same link.
Status PosixInputFile::OpenPublic(int folder_fd, const std::string& name, const std::string& shown,
                                  std::unique_ptr<InputFile>* file) {
  constexpr int kReading = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int direct = ::openat(folder_fd, name.c_str(), kReading | O_NOFOLLOW);
  if (direct >= 0) return Take(direct, shown, true, file);
  if (errno != ELOOP) return Status::FromErrno(Status::Op::kOpen, shown, errno);
  const int link = ::openat(folder_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return Status::FromErrno(Status::Op::kOpen, shown, errno);
  struct stat st;
  char target[PATH_MAX];
  ssize_t size = -1;
  int error = EAGAIN;  // Not a link any more: changed while it was opened.
  if (::fstat(link, &st) != 0) {
    error = errno;
  } else if (S_ISLNK(st.st_mode) && st.st_uid != 0 && st.st_uid != ::geteuid()) {
    ::close(link);
    return Status::Failed(Status::Op::kOpen, shown,
                          "another user's link, not followed where other users may write");
  } else if (S_ISLNK(st.st_mode)) {
    size = ::readlinkat(link, "", target, sizeof target - 1);
    error = errno;
  }
  ::close(link);
  if (size < 0) return Status::FromErrno(Status::Op::kOpen, shown, error);
  target[size] = '\0';
  open_how how{};
  how.flags = kReading;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const int fd = static_cast<int>(::syscall(SYS_openat2, folder_fd, target, &how, sizeof how));
  if (fd < 0) return Status::FromErrno(Status::Op::kOpen, shown, errno);
  return Take(fd, shown, true, file);
}

Status PosixInputFile::Take(int fd, const std::string& shown, bool public_only,
                            std::unique_ptr<InputFile>* file) {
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
  if (public_only && (st.st_mode & S_IROTH) == 0) {
    ::close(fd);
    return Status::Failed(Status::Op::kOpen, shown,
                          "not readable by everyone, and other users may write the album");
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
  const std::string parent(FolderPart(path.substr(0, path.size() - 1)));
  return Open(AT_FDCWD, parent.empty() ? "." : parent, path, make, unnamed_where_allowed, false,
              folder);
}

Status PosixFolder::Open(int parent_at, const std::string& parent, const std::string& path,
                         bool make, bool unnamed_where_allowed, bool own_only,
                         std::unique_ptr<Folder>* folder) {
  assert(!path.empty() && path.back() == '/');
  const std::string name(BareName(path.substr(0, path.size() - 1)));
  const int parent_fd = OpenDirectory(parent_at, parent, false);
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
  // Checked on the folder opened: one planted a moment before is refused.
  struct stat st;
  if (own_only) {
    const char* refused = nullptr;
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())
      refused = "made by another user: not written into";
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      refused = "other users may write it: not written into";
    if (refused != nullptr) {
      ::close(fd);
      return Status::Failed(Status::Op::kOpenFolder, path, refused);
    }
  }
  folder->reset(new PosixFolder(fd, path, unnamed_where_allowed));
  return Status::Ok();
}

PosixFolder::~PosixFolder() {
  if (lock_fd_ >= 0) ::close(lock_fd_);  // Lets go of the lock.
  ::close(fd_);
}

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

Status PosixFolder::RemoveEmptyFolder(const std::string& name) {
  if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    return Status::FromErrno(Status::Op::kRemove, path_ + name, errno);
  return Status::Ok();
}

// The lock file is this user's alone (0600): were it the folder itself, or
// a file others may open, any user could hold it and stall every run. What
// is in its place and is not such a file (a link, a FIFO, another user's
// file) is removed and made anew: nothing but our own lock file can hold a
// run of ours. Opened for reading only, which flock() needs, so that it
// never truncates or writes anything. `*fd` is -1 after success where this
// user may change nothing in the folder, so no run of theirs needs a turn.
Status PosixFolder::OpenLockFile(int* fd) {
  const std::string shown = path_ + kLockName;
  for (int attempt = 0; attempt < 3; ++attempt) {
    *fd = ::openat(fd_, kLockName,
                   O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (*fd < 0 && errno != ELOOP && errno != EACCES) {
      return errno == EROFS ? Status::Ok() : Status::FromErrno(Status::Op::kLock, shown, errno);
    }
    struct stat st;
    if (*fd >= 0 && ::fstat(*fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_nlink == 1) {
      // The mode asked for is only ever lessened by the umask; but a file
      // left by hand may allow more.
      if ((st.st_mode & 07777) != 0600 && ::fchmod(*fd, 0600) != 0) {
        const int error = errno;
        ::close(std::exchange(*fd, -1));
        return Status::FromErrno(Status::Op::kLock, shown, error);
      }
      return Status::Ok();
    }
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
    if (::unlinkat(fd_, kLockName, 0) != 0 && errno != ENOENT) {
      if (errno == EACCES || errno == EROFS) return Status::Ok();
      return Status::FromErrno(Status::Op::kLock, shown, errno);
    }
  }
  return Status::Failed(Status::Op::kLock, shown, "not a file of this user's");
}

// Polled rather than waited for in flock(), so that the wait has an end,
// and a stop is seen within a moment.
Status PosixFolder::Lock(const LockWait& wait) {
  if (lock_fd_ >= 0) return Status::Ok();
  int fd = -1;
  if (const Status opened = OpenLockFile(&fd); !opened.ok() || fd < 0) return opened;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + wait.longest;
  std::chrono::milliseconds pause(10);
  bool told = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock_fd_ = fd;
      return Status::Ok();
    }
    int error = errno;
    if (error == EINTR) continue;
    if (error == EWOULDBLOCK && wait.stop && wait.stop()) error = EINTR;
    const Clock::time_point now = Clock::now();
    if (error != EWOULDBLOCK || now >= end) {
      ::close(fd);
      return Status::FromErrno(Status::Op::kLock, path_ + kLockName, error);
    }
    if (!told && wait.waiting) wait.waiting();
    told = true;
    // One nanosleep(): a signal cuts the pause short, and the stop is asked
    // at once.
    const auto nap = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::min<Clock::duration>(pause, end - now));
    const timespec span{static_cast<time_t>(nap.count() / 1000000000),
                        static_cast<long>(nap.count() % 1000000000)};
    ::nanosleep(&span, nullptr);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
}

void PosixFolder::RemoveLeftovers() { RemoveStaleTempFilesAt(fd_); }

}  // namespace lumenfold
