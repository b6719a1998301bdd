#include "posix/posix_new_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lumenfold/name_rules.h"
#include "posix/posix_stale_temp_files.h"

namespace lumenfold {

PosixNewPage::FolderDescriptor::~FolderDescriptor() { ::close(fd); }

PosixNewPage::PosixNewPage(int folder_fd, const std::string& path)
    : folder_{folder_fd},
      file_(
          folder_fd, std::string(BareName(path)), path,
          [this](const std::string& hidden) { removal_.emplace(folder_.fd, hidden); },
          kRenditionFileMode) {}

// The folder is opened only to name things in it (O_PATH), which asks no
// permission to read it, as writing the page by its path would ask none.
// A new page is made as the renditions are, writable by its owner alone
// whatever the umask: the page is often made by root, in folders that
// other users may control.
// A page that exists must be one we could write in place: a read-only page
// stays read-only, as it would if it were opened for writing.
Status PosixNewPage::Create(const std::string& path, const PathInfo& replaced,
                            bool unnamed_where_allowed, std::unique_ptr<NewPage>* page) {
  const std::string folder(FolderPart(path));
  return Create(AT_FDCWD, folder.empty() ? "." : folder, path, replaced, unnamed_where_allowed,
                page);
}

Status PosixNewPage::Create(int folder_at, const std::string& folder, const std::string& path,
                            const PathInfo& replaced, bool unnamed_where_allowed,
                            std::unique_ptr<NewPage>* page) {
  const int folder_fd = ::openat(folder_at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return Status::FromErrno(Status::Op::kCreate, path, errno);
  std::unique_ptr<PosixNewPage> made(new PosixNewPage(folder_fd, path));
  if (replaced.kind == FileKind::kFile) {
    const int fd = ::openat(folder_fd, std::string(BareName(path)).c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Status::FromErrno(Status::Op::kCreate, path, errno);
    ::close(fd);
  }
  const Status started = made->Start(unnamed_where_allowed);
  if (!started.ok()) return started;
  if (replaced.kind == FileKind::kFile) made->KeepAttributes(replaced);
  *page = std::move(made);
  return Status::Ok();
}

// A run killed between naming its page and renaming it leaves the hidden
// name, a whole copy of the page, however the page was written: the
// folder is cleared of such names each time.
Status PosixNewPage::Start(bool unnamed_where_allowed) {
  RemoveStaleTempFilesAt(folder_.fd);
  if (unnamed_where_allowed && file_.StartUnnamed()) return Status::Ok();
  return file_.StartNamed();
}

void PosixNewPage::KeepAttributes(const PathInfo& replaced) {
  struct stat st;
  if (::fstat(file_.fd(), &st) == 0 && (st.st_uid != replaced.owner || st.st_gid != replaced.group)) {
    owner_kept_ = ::fchown(file_.fd(), replaced.owner, replaced.group) == 0;
  }
  // After the owner: a change of owner clears the set-id bits.
  (void)::fchmod(file_.fd(), replaced.mode);
}

// Unlike a thumbnail, the page does not hold stop signals off from its
// naming to its rename: a stop before the rename removes its hidden name
// and leaves the old page.
Status PosixNewPage::Commit() {
  Status status = file_.Sync();
  if (status.ok()) status = file_.Replace();
  if (status.ok()) removal_.reset();
  return status;
}

// The folder's descriptor only names things: syncing takes one opened for
// reading.
Status PosixNewPage::SyncFolder() {
  const int fd = ::openat(folder_.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(Status::Op::kSyncFolder, file_.shown(), errno);
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; they have nothing to lose.
  if (synced != 0 && synced != EINVAL && synced != ENOTSUP) {
    return Status::FromErrno(Status::Op::kSyncFolder, file_.shown(), synced);
  }
  return Status::Ok();
}

}  // namespace lumenfold
