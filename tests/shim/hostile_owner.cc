// Preloaded (LD_PRELOAD) into a program under test, does to its files what
// a hostile owner of the folder would, at the very moment that hurts most,
// which no test could time from outside:
//
// LUMENFOLD_SWAP_ON_OPEN=<name>, LUMENFOLD_SWAP_TO=<target>: just before the
//   program first opens a file called <name> for reading, the file is
//   replaced by a FIFO (<target> "fifo") or by a link to <target>, as if it
//   were swapped between the program's look at it and its open.
// LUMENFOLD_PLANT_LINK_TO=<target>: just before the program creates a file
//   or link with a hidden name (".lumenfold-..."), a link to <target> is
//   planted at that very name, as if the name were guessed: at every other
//   name the program picks, so that it still gets its files written.
// LUMENFOLD_NO_TMPFILE set: unnamed files (O_TMPFILE) cannot be opened, as
//   on a file system without them, so every new file is named while written.
// LUMENFOLD_HOLD_ON_OPEN=<name>: the program's opening of a file called
//   <name> for reading never returns, as on a share that stopped answering,
//   so that a test can kill it while it waits and the rest is done.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// How the names of the program's files being written begin.
constexpr char kHiddenStart[] = ".lumenfold-";

bool Hidden(const char* path) {
  return std::strncmp(BaseName(path), kHiddenStart, sizeof kHiddenStart - 1) == 0;
}

// One choice per name: a program may try one name in more than one way.
bool PlantAt(const char* name) {
  static std::mutex mutex;
  static std::map<std::string, bool> chosen;
  const std::lock_guard lock(mutex);
  return chosen.try_emplace(name, chosen.size() % 2 == 0).first->second;
}

void MaybePlantLink(int dir_fd, const char* path) {
  const char* target = std::getenv("LUMENFOLD_PLANT_LINK_TO");
  if (target == nullptr || !Hidden(path) || !PlantAt(BaseName(path))) return;
  const int saved = errno;
  (void)symlinkat(target, dir_fd, path);
  errno = saved;
}

void MaybeSwap(int dir_fd, const char* path, int flags) {
  static std::atomic<bool> swapped{false};
  const char* name = std::getenv("LUMENFOLD_SWAP_ON_OPEN");
  const char* target = std::getenv("LUMENFOLD_SWAP_TO");
  if (name == nullptr || target == nullptr || (flags & O_ACCMODE) != O_RDONLY ||
      std::strcmp(BaseName(path), name) != 0 || swapped.exchange(true))
    return;
  const int saved = errno;
  (void)unlinkat(dir_fd, path, 0);
  if (std::strcmp(target, "fifo") == 0) {
    (void)mkfifoat(dir_fd, path, 0644);
  } else {
    (void)symlinkat(target, dir_fd, path);
  }
  errno = saved;
}

void MaybeHold(const char* path, int flags) {
  const char* name = std::getenv("LUMENFOLD_HOLD_ON_OPEN");
  if (name == nullptr || (flags & O_ACCMODE) != O_RDONLY || std::strcmp(BaseName(path), name) != 0)
    return;
  for (;;) pause();
}

// Whatever the program opens goes through here; -1 with errno when refused.
int Interfere(int dir_fd, const char* path, int flags) {
  if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("LUMENFOLD_NO_TMPFILE") != nullptr) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if ((flags & O_CREAT) != 0) MaybePlantLink(dir_fd, path);
  MaybeSwap(dir_fd, path, flags);
  MaybeHold(path, flags);
  return 0;
}

mode_t ModeArgument(int flags, va_list arguments) {
  const bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return has_mode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (Interfere(AT_FDCWD, path, flags) != 0) return -1;
  return real(path, flags, mode);
}

int openat(int dir_fd, const char* path, int flags, ...) {
  static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (Interfere(dir_fd, path, flags) != 0) return -1;
  return real(dir_fd, path, flags, mode);
}

// A program built with _FORTIFY_SOURCE (as the packages are) opens through
// these where it passes no mode.
int __open_2(const char* path, int flags) { return open(path, flags); }
int __openat_2(int dir_fd, const char* path, int flags) { return openat(dir_fd, path, flags); }

int linkat(int old_dir_fd, const char* old_path, int new_dir_fd, const char* new_path, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  MaybePlantLink(new_dir_fd, new_path);
  return real(old_dir_fd, old_path, new_dir_fd, new_path, flags);
}

}  // extern "C"
