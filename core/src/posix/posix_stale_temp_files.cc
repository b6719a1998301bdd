#include "posix/posix_stale_temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "names/temp_file_name.h"
#include "posix/posix_listing.h"

namespace lumenfold {
namespace {

// Stale names, gathered before any is removed: a folder that changes under
// readdir may list an entry twice or not at all. A listing that breaks off
// gives the names it reached. Only ever a file we made: a folder or a link
// of that name is left alone.
std::vector<std::string> StaleNames(DIR* dir) {
  std::vector<std::string> names;
  (void)ForEachEntry(dir, [&](const dirent& entry) {
    const auto owner = ParseTempFileName(entry.d_name);
    if (owner && TempFileOwnerIsGone(*owner) &&
        KindOfEntry(dirfd(dir), entry, Links::kNotFollowed) == FileKind::kFile) {
      names.emplace_back(entry.d_name);
    }
  });
  return names;
}

}  // namespace

void RemoveStaleTempFilesAt(int folder_fd) {
  // A descriptor of its own for the listing, which closedir() closes.
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const OpenDir dir(fdopendir(fd));
  if (!dir) {
    ::close(fd);
    return;
  }
  for (const std::string& name : StaleNames(dir.get())) ::unlinkat(folder_fd, name.c_str(), 0);
}

}  // namespace lumenfold
