#include "posix/posix_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <utility>

#include "names/temp_file_name.h"
#include "posix/stop_signals.h"

namespace lumenfold {
namespace {

// Makes `name` in the folder open as `folder_fd` a name of the unnamed file
// `fd`; 0 or the error number. Linking by the descriptor itself needs a
// privilege; the /proc path serves everyone else.
int LinkUnnamedFile(int fd, int folder_fd, const std::string& name) {
  if (::linkat(fd, "", folder_fd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc_path.c_str(), folder_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  return errno;
}

}  // namespace

PosixFileWriter::PosixFileWriter(int folder_fd, std::string name, std::string shown,
                                 NamedHook on_named, mode_t mode)
    : folder_fd_(folder_fd),
      name_(std::move(name)),
      shown_(std::move(shown)),
      on_named_(std::move(on_named)),
      mode_(mode) {
  assert(folder_fd_ >= 0);
}

PosixFileWriter::~PosixFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!hidden_name_.empty()) ::unlinkat(folder_fd_, hidden_name_.c_str(), 0);
}

bool PosixFileWriter::StartUnnamed() {
  assert(fd_ < 0);
  fd_ = ::openat(folder_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode_);
  return fd_ >= 0;
}

Status PosixFileWriter::StartNamed() {
  assert(fd_ < 0);
  return TakeHiddenName(Status::Op::kCreate, [this](const std::string& hidden) {
    fd_ = ::openat(folder_fd_, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   mode_);
    return fd_ >= 0 ? 0 : errno;
  });
}

Status PosixFileWriter::Append(std::string_view bytes) {
  assert(fd_ >= 0);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Status::FromErrno(Status::Op::kWrite, shown_, n == 0 ? EIO : errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::Ok();
}

Status PosixFileWriter::Sync() {
  assert(fd_ >= 0);
  if (::fdatasync(fd_) != 0) return Status::FromErrno(Status::Op::kSync, shown_, errno);
  return Status::Ok();
}

// An unnamed file needs its name while it is still open.
Status PosixFileWriter::Replace() {
  assert(fd_ >= 0);
  if (hidden_name_.empty()) {
    const Status named = TakeHiddenName(Status::Op::kRename, [this](const std::string& hidden) {
      return LinkUnnamedFile(fd_, folder_fd_, hidden);
    });
    if (!named.ok()) return named;
  }
  if (::close(std::exchange(fd_, -1)) != 0) return Status::FromErrno(Status::Op::kClose, shown_, errno);
  if (::renameat(folder_fd_, hidden_name_.c_str(), folder_fd_, name_.c_str()) != 0)
    return Status::FromErrno(Status::Op::kRename, shown_, errno);
  hidden_name_.clear();
  return Status::Ok();
}

// The hidden name tells this process on this machine, so that a later run
// can tell a file of it that outlived a kill.
Status PosixFileWriter::TakeHiddenName(Status::Op op,
                                       const std::function<int(const std::string&)>& make) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    const std::string hidden = TempFileName(ThisProcess(), draw_());
    BlockedStopSignals blocked;
    error = make(hidden);
    if (error == 0) {
      hidden_name_ = hidden;
      if (on_named_) on_named_(hidden_name_);
    }
  }
  return error == 0 ? Status::Ok() : Status::FromErrno(op, shown_, error);
}

}  // namespace lumenfold
