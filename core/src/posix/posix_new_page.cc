#include "posix/posix_new_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "lumenfold/name_rules.h"
#include "posix/posix_stale_temp_files.h"
#include "posix/posix_write.h"
#include "names/temp_file_name.h"

namespace lumenfold {
namespace {

const char* FolderArgument(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

// Names this process on this machine, so that a later run can tell when
// a file of it outlived a kill.
std::string HiddenName(const std::string& folder, std::mt19937_64& draw) {
  return folder + TempFileName(ThisProcess(), draw() % 1000000000000u);
}

}  // namespace

Status PosixNewPage::Create(const std::string& path, bool unnamed_where_allowed,
                            std::unique_ptr<PosixNewPage>* page) {
  std::unique_ptr<PosixNewPage> made(new PosixNewPage(path, std::string(FolderPart(path))));
  if (unnamed_where_allowed) {
    made->fd_ = ::open(FolderArgument(made->folder_), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  if (made->fd_ < 0) {
    // Only named files outlive a killed run: only their folders need
    // clearing, and the usual run lists no folder twice.
    RemoveStaleTempFiles(made->folder_);
    const Status named = made->CreateNamed();
    if (!named.ok()) return named;
  }
  *page = std::move(made);
  return Status::Ok();
}

Status PosixNewPage::CreateNamed() {
  return MakeHiddenName(Status::Op::kCreate, [this](const std::string& name) {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0 ? 0 : errno;
  });
}

Status PosixNewPage::LinkUnnamed() {
  return MakeHiddenName(Status::Op::kRename,
                        [this](const std::string& name) { return LinkUnnamedFile(fd_, AT_FDCWD, name); });
}

Status PosixNewPage::MakeHiddenName(Status::Op op,
                                    const std::function<int(const std::string&)>& make) {
  std::random_device seed;
  std::mt19937_64 draw(seed());
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    const std::string name = HiddenName(folder_, draw);
    BlockedStopSignals blocked;
    error = make(name);
    if (error == 0) {
      temp_path_ = name;
      removal_.emplace(temp_path_);
    }
  }
  return error == 0 ? Status::Ok() : Status::FromErrno(op, path_, error);
}

PosixNewPage::~PosixNewPage() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_path_.empty() && !committed_) ::unlink(temp_path_.c_str());
}

void PosixNewPage::KeepAttributes(const PathInfo& replaced) {
  struct stat st;
  if (::fstat(fd_, &st) == 0 && (st.st_uid != replaced.owner || st.st_gid != replaced.group)) {
    owner_kept_ = ::fchown(fd_, replaced.owner, replaced.group) == 0;
  }
  // After the owner: a change of owner clears the set-id bits.
  (void)::fchmod(fd_, replaced.mode);
}

Status PosixNewPage::Append(std::string_view bytes) { return WriteAll(fd_, bytes, path_); }

// An unnamed file needs a name while it is still open; a named one is
// closed before it takes the page's place, so that no error of the close
// can follow a replaced page.
Status PosixNewPage::Commit() {
  if (::fdatasync(fd_) != 0) return Status::FromErrno(Status::Op::kSync, path_, errno);
  if (temp_path_.empty()) {
    const Status linked = LinkUnnamed();
    if (!linked.ok()) return linked;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Status::FromErrno(Status::Op::kClose, path_, errno);
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    return Status::FromErrno(Status::Op::kRename, path_, errno);
  }
  committed_ = true;
  removal_.reset();
  return Status::Ok();
}

Status PosixNewPage::SyncFolder() {
  const int fd = ::open(FolderArgument(folder_), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(Status::Op::kSyncFolder, path_, errno);
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; they have nothing to lose.
  if (synced != 0 && synced != EINVAL && synced != ENOTSUP) {
    return Status::FromErrno(Status::Op::kSyncFolder, path_, synced);
  }
  return Status::Ok();
}

}  // namespace lumenfold
