#include "lumenfold/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "lumenfold/name_rules.h"
#include "posix/posix_folder.h"
#include "posix/posix_listing.h"
#include "posix/posix_new_page.h"
#include "posix/posix_stat.h"
#include "posix/posix_way.h"

namespace lumenfold {

PosixFileSystem::~PosixFileSystem() {
  for (const Pinned& pin : pinned_) ::close(pin.fd);
}

Status PosixFileSystem::Pin(const std::string& folder, std::vector<WayPart>* way) {
  int fd = -1;
  const Status opened = OpenWay(folder, way, &fd);
  if (!opened.ok()) return opened;
  pinned_.push_back({folder, fd});
  return Status::Ok();
}

bool PosixFileSystem::StillPinned(const std::string& folder) const {
  for (const Pinned& pin : pinned_) {
    if (pin.folder != folder) continue;
    struct stat now, then;
    return ::stat(folder.empty() ? "." : folder.c_str(), &now) == 0 &&
           ::fstat(pin.fd, &then) == 0 && now.st_dev == then.st_dev && now.st_ino == then.st_ino;
  }
  return false;
}

PosixFileSystem::At::~At() {
  if (owned >= 0) ::close(owned);
}

// A path in a pinned folder is the folder's text and a bare name, as the
// core makes them; one deeper in it (a subfolder looked into) is reached
// from the pinned folder's descriptor through folders alone, never through
// a link and never out of it.
PosixFileSystem::At PosixFileSystem::Where(const std::string& path) const {
  const Pinned* best = nullptr;
  for (const Pinned& pin : pinned_) {
    if (path.compare(0, pin.folder.size(), pin.folder) != 0) continue;
    if (best == nullptr || pin.folder.size() > best->folder.size()) best = &pin;
  }
  // Once folders are pinned, nothing else is reached by its path: an
  // invalid descriptor and a relative name make every call on it fail.
  if (best == nullptr) {
    if (pinned_.empty()) return {AT_FDCWD, path.empty() ? "." : path};
    return {-1, "."};
  }
  const std::string rest = path.substr(best->folder.size());
  const std::size_t slash = rest.rfind('/');
  if (slash == std::string::npos) return {best->fd, rest.empty() ? "." : rest};
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const std::string folder = rest.substr(0, slash);
  const int fd =
      static_cast<int>(::syscall(SYS_openat2, best->fd, folder.c_str(), &how, sizeof how));
  if (fd < 0) return {-1, "."};
  const std::string name = rest.substr(slash + 1);
  return {fd, name.empty() ? "." : name, fd};
}

Status PosixFileSystem::ListFolder(const std::string& folder, const EntryVisitor& visit) {
  const At at = Where(folder);
  const int fd = ::openat(at.fd, at.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(Status::Op::kOpenFolder, folder, errno);
  const OpenDir dir(fdopendir(fd));
  if (!dir) {
    const int error = errno;
    ::close(fd);
    return Status::FromErrno(Status::Op::kOpenFolder, folder, error);
  }
  const int dir_fd = dirfd(dir.get());
  const int error = ForEachEntry(dir.get(), [&](const dirent& entry) {
    visit(entry.d_name, KindOfEntry(dir_fd, entry, Links::kFollowed));
  });
  if (error != 0) return Status::FromErrno(Status::Op::kReadFolder, folder, error);
  return Status::Ok();
}

Status PosixFileSystem::Look(const std::string& path, PathInfo* info) {
  const At at = Where(path);
  struct stat st;
  if (::fstatat(at.fd, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // Nothing there, or no folder on the way: the page will be new, or
    // creating it will say why it cannot be.
    if (errno != ENOENT && errno != ENOTDIR) {
      return Status::FromErrno(Status::Op::kLook, path, errno);
    }
    *info = PathInfo{};
    return Status::Ok();
  }
  *info = PathInfoOf(st);
  return Status::Ok();
}

Status PosixFileSystem::LookThrough(const std::string& path, PathInfo* info) {
  const At at = Where(path);
  struct stat st;
  if (::fstatat(at.fd, at.name.c_str(), &st, 0) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      return Status::FromErrno(Status::Op::kLook, path, errno);
    }
    *info = PathInfo{};
    return Status::Ok();
  }
  *info = PathInfoOf(st);
  return Status::Ok();
}

Status PosixFileSystem::OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) {
  const At at = Where(path);
  if (public_only_) return PosixInputFile::OpenPublic(at.fd, at.name, path, file);
  return PosixInputFile::Open(at.fd, at.name, path, file);
}

Status PosixFileSystem::OpenFolder(const std::string& path, bool make,
                                   std::unique_ptr<Folder>* folder) {
  const std::string trimmed = path.substr(0, path.size() - 1);
  const At at = Where(std::string(FolderPart(trimmed)));
  return PosixFolder::Open(at.fd, at.name, path, make, /*unnamed_where_allowed=*/true,
                           own_folders_only_, folder);
}

Status PosixFileSystem::CreatePage(const std::string& path, const PathInfo& replaced,
                                   std::unique_ptr<NewPage>* page) {
  const At at = Where(std::string(FolderPart(path)));
  return PosixNewPage::Create(at.fd, at.name, path, replaced, /*unnamed_where_allowed=*/true, page);
}

}  // namespace lumenfold
