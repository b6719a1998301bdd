#include "lumenfold/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "posix/posix_folder.h"
#include "posix/posix_listing.h"
#include "posix/posix_new_page.h"
#include "posix/posix_stat.h"

namespace lumenfold {

Status PosixFileSystem::ListFolder(const std::string& folder, const EntryVisitor& visit) {
  const OpenDir dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return Status::FromErrno(Status::Op::kOpenFolder, folder, errno);
  const int dir_fd = dirfd(dir.get());
  const int error = ForEachEntry(dir.get(), [&](const dirent& entry) {
    visit(entry.d_name, KindOfEntry(dir_fd, entry, Links::kFollowed));
  });
  if (error != 0) return Status::FromErrno(Status::Op::kReadFolder, folder, error);
  return Status::Ok();
}

Status PosixFileSystem::Look(const std::string& path, PathInfo* info) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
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
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      return Status::FromErrno(Status::Op::kLook, path, errno);
    }
    *info = PathInfo{};
    return Status::Ok();
  }
  *info = PathInfoOf(st);
  return Status::Ok();
}

Status PosixFileSystem::OpenForReading(const std::string& path,
                                       std::unique_ptr<InputFile>* file) {
  return PosixInputFile::Open(AT_FDCWD, path, path, file);
}

Status PosixFileSystem::OpenFolder(const std::string& path, bool make,
                                   std::unique_ptr<Folder>* folder) {
  return PosixFolder::Open(path, make, /*unnamed_where_allowed=*/true, folder);
}

Status PosixFileSystem::CreatePage(const std::string& path, const PathInfo& replaced,
                                   std::unique_ptr<NewPage>* page) {
  return PosixNewPage::Create(path, replaced, /*unnamed_where_allowed=*/true, page);
}

}  // namespace lumenfold
