#include "posix/posix_listing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cassert>
#include <cerrno>

#include "posix/posix_stat.h"

namespace lumenfold {
namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

// readdir() tells the end from a failure only by errno, so it is cleared
// before each call: `visit` may well have set it.
int ForEachEntry(DIR* dir, const std::function<void(const dirent& entry)>& visit) {
  assert(dir != nullptr);
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return errno;
    if (!IsDotOrDotDot(entry->d_name)) visit(*entry);
  }
}

// The usual case of plain files and folders is decided by readdir alone.
FileKind KindOfEntry(int dir_fd, const dirent& entry, Links links) {
  switch (entry.d_type) {
    case DT_REG:
      return FileKind::kFile;
    case DT_DIR:
      return FileKind::kDirectory;
    case DT_LNK:
      if (links == Links::kNotFollowed) return FileKind::kLink;
      break;
    case DT_UNKNOWN:
      break;
    default:
      return FileKind::kOther;
  }
  struct stat st;
  const int flags = links == Links::kFollowed ? 0 : AT_SYMLINK_NOFOLLOW;
  if (fstatat(dir_fd, entry.d_name, &st, flags) != 0) return FileKind::kOther;
  return KindOfMode(st.st_mode);
}

}  // namespace lumenfold
