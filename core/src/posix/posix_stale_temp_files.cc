#include "posix/posix_stale_temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "names/temp_file_name.h"

namespace lumenfold {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Only ever a file we made: a folder or a link of that name is left alone.
bool IsRegularFile(int dir_fd, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_REG;
  struct stat st;
  return fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Stale names, gathered before any is removed: a folder that changes under
// readdir may list an entry twice or not at all.
std::vector<std::string> StaleNames(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const auto owner = ParseTempFileName(entry->d_name);
    if (owner && TempFileOwnerIsGone(*owner) && IsRegularFile(dirfd(dir), *entry)) {
      names.emplace_back(entry->d_name);
    }
  }
  return names;
}

}  // namespace

void RemoveStaleTempFiles(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  RemoveStaleTempFilesAt(fd);
  ::close(fd);
}

void RemoveStaleTempFilesAt(int folder_fd) {
  // A descriptor of its own for the listing, which closedir() closes.
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
  if (!dir) {
    ::close(fd);
    return;
  }
  for (const std::string& name : StaleNames(dir.get())) ::unlinkat(folder_fd, name.c_str(), 0);
}

}  // namespace lumenfold
