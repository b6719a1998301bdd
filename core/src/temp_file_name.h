// Interim: the hidden names of files being written. Replaced by the shared
// module that names temporary pages.
#ifndef LUMENFOLD_CORE_SRC_TEMP_FILE_NAME_H_
#define LUMENFOLD_CORE_SRC_TEMP_FILE_NAME_H_

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

namespace lumenfold {

inline std::string NewTempFileName() {
  thread_local std::mt19937_64 draw{std::random_device{}()};
  return ".lumenfold-" + std::to_string(::getpid()) + "-" + std::to_string(draw() % 1000000000000u) +
         ".tmp";
}

inline bool TempFileIsLeftOver(std::string_view name) {
  constexpr std::string_view kStart = ".lumenfold-", kEnd = ".tmp";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  const std::string rest(name.substr(kStart.size()));
  const long pid = std::strtol(rest.c_str(), nullptr, 10);
  return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_TEMP_FILE_NAME_H_
