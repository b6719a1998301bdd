/*
 * Turns a host stat result into PathInfo: the file type becomes a FileKind, alongside the low
 * twelve mode bits, owner, group, link count and device, and a stamp of size, inode and times in
 * nanoseconds.
 */
#include "posix/posix_stat.h"

namespace lumenfold {
namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // For example, tv_sec 2 and tv_nsec 5 give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kFile;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kLink;
  return FileKind::kOther;
}

PathInfo PathInfoOf(const struct stat& st) {
  PathInfo info;
  info.kind = KindOfMode(st.st_mode);
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.links = st.st_nlink;
  info.stamp = FileStamp{static_cast<std::uint64_t>(st.st_size), st.st_ino,
                         Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  info.device = st.st_dev;
  return info;
}

}  // namespace lumenfold
