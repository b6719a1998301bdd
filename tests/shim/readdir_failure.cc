// Preloaded (LD_PRELOAD) into a program under test, makes reading a folder
// fail part way, as a failing disk or a network folder does: once
// LUMENFOLD_READDIR_FAIL_AFTER is set to N, every listing gives N entries
// and then fails with EIO. Unset, listings are left alone.
#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Entries given since the last folder was opened; the programs under test
// read one folder at a time.
int g_given = 0;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <typename Entry>
Entry* FailOrPass(DIR* dir, Entry* (*real)(DIR*)) {
  const char* limit = std::getenv("LUMENFOLD_READDIR_FAIL_AFTER");
  if (limit != nullptr && g_given >= std::atoi(limit)) {
    errno = EIO;
    return nullptr;
  }
  Entry* entry = real(dir);
  if (entry != nullptr) ++g_given;
  return entry;
}

}  // namespace

extern "C" {

DIR* opendir(const char* name) {
  static const auto real = Next<DIR* (*)(const char*)>("opendir");
  g_given = 0;
  return real(name);
}

dirent* readdir(DIR* dir) {
  static const auto real = Next<dirent* (*)(DIR*)>("readdir");
  return FailOrPass(dir, real);
}

dirent64* readdir64(DIR* dir) {
  static const auto real = Next<dirent64* (*)(DIR*)>("readdir64");
  return FailOrPass(dir, real);
}

}  // extern "C"
