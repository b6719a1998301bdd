// A picture's time of change, as the thumbnail tests read and set it.
#ifndef LUMENFOLD_TESTS_CLI_FILE_TIMES_H_
#define LUMENFOLD_TESTS_CLI_FILE_TIMES_H_

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace lumenfold::test {

// The time of change of what is at `path` itself, in nanoseconds; -1 when
// there is nothing.
inline std::int64_t ModifiedNs(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return -1;
  return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

// Gives `path` a time of change well after any run of the test, as an edit
// of the picture would; its time of access stays.
inline bool MarkEdited(const std::string& path) {
  timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time(nullptr) + 3600;
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_FILE_TIMES_H_
