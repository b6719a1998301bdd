// Preloaded (LD_PRELOAD) into a program under test, makes it write as on a
// file system without unnamed files: open() or openat() with O_TMPFILE fails
// with EOPNOTSUPP, so every page is written under a hidden name from the
// start.
// With LUMENFOLD_STOP_IN_TEMP_WRITE set, the program also stops itself
// (SIGSTOP) at its first write to such a name, so that a test can kill it
// mid-write; with LUMENFOLD_STOP_AT_RENAME set, just before its first
// rename of a hidden name over its own, so that a test can kill it there.
// With LUMENFOLD_UNNAMED_ALLOWED set, unnamed files are left alone, so that
// the stop comes on either path.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int g_temp_fd = -1;
bool g_stopped = false;
bool g_stopped_at_rename = false;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool IsSet(const char* variable) { return std::getenv(variable) != nullptr; }

bool IsTempName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strncmp(slash == nullptr ? path : slash + 1, ".lumenfold-", 11) == 0;
}

// Opens `path` by `open`, unless it asks for an unnamed file.
template <typename Open>
int OpenOrRefuse(const Open& open, const char* path, int flags) {
  if ((flags & O_TMPFILE) == O_TMPFILE && !IsSet("LUMENFOLD_UNNAMED_ALLOWED")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = open();
  if (fd >= 0 && IsTempName(path)) g_temp_fd = fd;
  return fd;
}

// The mode argument is there only when the flags ask for one.
mode_t ModeArgument(int flags, va_list args) {
  const bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return has_mode ? static_cast<mode_t>(va_arg(args, unsigned int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenOrRefuse([&] { return real(path, flags, mode); }, path, flags);
}

// The same function in a 64-bit C library, called by programs built with
// 64-bit file offsets.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

// A program built with _FORTIFY_SOURCE (as the packages are) opens through
// these where it passes no mode.
int __open_2(const char* path, int flags) { return open(path, flags); }
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));

// The program writes its files relative to their folder's descriptor.
int openat(int dir_fd, const char* path, int flags, ...) {
  static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenOrRefuse([&] { return real(dir_fd, path, flags, mode); }, path, flags);
}
int openat64(int dir_fd, const char* path, int flags, ...) __attribute__((alias("openat")));
int __openat_2(int dir_fd, const char* path, int flags) { return openat(dir_fd, path, flags); }
int __openat64_2(int dir_fd, const char* path, int flags) __attribute__((alias("__openat_2")));

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd == g_temp_fd && !g_stopped && std::getenv("LUMENFOLD_STOP_IN_TEMP_WRITE") != nullptr) {
    g_stopped = true;
    raise(SIGSTOP);
  }
  return real(fd, data, size);
}

// The program puts its new files in place by renameat(), relative to their
// folder.
int renameat(int old_dir_fd, const char* old_path, int new_dir_fd, const char* new_path) {
  static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  if (IsTempName(old_path) && !g_stopped_at_rename && IsSet("LUMENFOLD_STOP_AT_RENAME")) {
    g_stopped_at_rename = true;
    raise(SIGSTOP);
  }
  return real(old_dir_fd, old_path, new_dir_fd, new_path);
}

}  // extern "C"
