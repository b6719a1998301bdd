#include "posix/posix_way.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace lumenfold {
namespace {

// As the kernel allows when it follows links itself.
constexpr int kMostLinks = 40;

// Splits `path` at its '/'s, empty parts and "." dropped.
std::deque<std::string> PartsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

class Walk {
 public:
  explicit Walk(std::vector<WayPart>* way) : way_(way) {}
  ~Walk() {
    if (fd_ >= 0) ::close(fd_);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Starts again at "/"; an error number, or 0.
  int FromTop() {
    const int top = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return errno;
    struct stat st;
    if (::fstat(top, &st) != 0) {
      const int error = errno;
      ::close(top);
      return error;
    }
    shown_.assign(1, '/');
    folder_owner_ = 0;
    Enter(top, st, false, FileKind::kDirectory);
    return 0;
  }

  // Takes the parts in `todo` in turn; an error number, or 0.
  int Follow(std::deque<std::string> todo) {
    int links = 0;
    while (!todo.empty()) {
      const std::string part = std::move(todo.front());
      todo.pop_front();
      const bool up = part == "..";
      const int next = ::openat(fd_, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) return errno;
      struct stat st;
      if (::fstat(next, &st) != 0) {
        const int error = errno;
        ::close(next);
        return error;
      }
      // A folder that others may write lets them put anything at a name in
      // it, unless it is sticky and the name is root's or the folder's
      // owner's (what the kernel's protected_symlinks also trusts).
      const bool shared = (folder_.st_mode & (S_IWGRP | S_IWOTH)) != 0;
      const bool kept =
          (folder_.st_mode & S_ISVTX) != 0 && (st.st_uid == 0 || st.st_uid == folder_.st_uid);
      const bool replaceable = !up && shared && !kept;
      if (shown_.empty() || shown_.back() != '/') shown_.push_back('/');
      shown_.append(part);
      folder_owner_ = folder_.st_uid;
      if (S_ISDIR(st.st_mode)) {
        Enter(next, st, replaceable, FileKind::kDirectory);
        continue;
      }
      if (!S_ISLNK(st.st_mode)) {
        ::close(next);
        return ENOTDIR;
      }
      Note(st, replaceable, FileKind::kLink);
      char target[PATH_MAX];
      const ssize_t size = ::readlinkat(next, "", target, sizeof target);
      const int error = errno;
      ::close(next);
      if (size < 0) return error;
      if (static_cast<std::size_t>(size) >= sizeof target) return ENAMETOOLONG;
      if (++links > kMostLinks) return ELOOP;
      const std::string text(target, static_cast<std::size_t>(size));
      std::deque<std::string> more = PartsOf(text);
      todo.insert(todo.begin(), more.begin(), more.end());
      if (!text.empty() && text[0] == '/') {
        const int restarted = FromTop();
        if (restarted != 0) return restarted;
      } else {
        // A relative target goes on from the link's own folder.
        const std::size_t slash = shown_.rfind('/');
        shown_.resize(slash == 0 ? 1 : slash);
      }
    }
    return 0;
  }

  // Hands the folder reached over to the caller.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  const struct stat& folder() const { return folder_; }

 private:
  void Note(const struct stat& st, bool replaceable, FileKind kind) {
    WayPart part;
    part.path = shown_;
    part.kind = kind;
    part.owner = st.st_uid;
    part.group = st.st_gid;
    part.mode = st.st_mode & 07777;
    part.replaceable = replaceable;
    part.folder_owner = folder_owner_;
    way_->push_back(std::move(part));
  }

  void Enter(int fd, const struct stat& st, bool replaceable, FileKind kind) {
    Note(st, replaceable, kind);
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    folder_ = st;
  }

  std::vector<WayPart>* way_;
  int fd_ = -1;
  struct stat folder_ {};
  std::string shown_;
  uid_t folder_owner_ = 0;  // Of the folder the part being noted is in.
};

}  // namespace

Status OpenWay(const std::string& folder, std::vector<WayPart>* way, int* fd) {
  way->clear();
  const std::string shown = folder.empty() ? "./" : folder;
  // A path the program could not use by its name is refused here as well.
  if (folder.size() >= PATH_MAX)
    return Status::FromErrno(Status::Op::kOpenFolder, shown, ENAMETOOLONG);
  Walk walk(way);
  int error = walk.FromTop();
  if (error == 0 && (folder.empty() || folder[0] != '/')) {
    // The current folder's own way counts as well, and must lead to it.
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr)
      return Status::FromErrno(Status::Op::kOpenFolder, shown, errno);
    error = walk.Follow(PartsOf(here));
    struct stat current;
    if (error == 0 && ::stat(".", &current) != 0) error = errno;
    if (error == 0 &&
        (current.st_dev != walk.folder().st_dev || current.st_ino != walk.folder().st_ino))
      return Status::Failed(Status::Op::kOpenFolder, shown,
                            "the current folder moved while it was looked at");
  }
  if (error == 0) error = walk.Follow(PartsOf(folder));
  if (error != 0) return Status::FromErrno(Status::Op::kOpenFolder, shown, error);
  *fd = walk.Release();
  return Status::Ok();
}

}  // namespace lumenfold
