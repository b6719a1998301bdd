// The hidden names of the files a run writes before they take their real
// names, built and read back in one place. A name tells which machine and
// which process made it, so that a later run can tell a file left by a run
// that was killed from one that another run is still writing.
#ifndef LUMENFOLD_CORE_TEMP_FILE_NAME_H_
#define LUMENFOLD_CORE_TEMP_FILE_NAME_H_

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenfold {

// Who made a temporary file: the machine's name, as its bytes, and the
// process there.
struct TempFileOwner {
  std::string host;
  pid_t pid = 0;

  bool operator==(const TempFileOwner&) const = default;
};

// This process on this machine.
TempFileOwner ThisProcess();

// ".lumenfold-HOST-PID-UNIQUE.tmp": hidden, so that no folder scan lists it,
// and short whatever the real name is. HOST keeps ASCII letters, digits,
// '.', '_' and '-' and writes every other byte as '%' and two upper-case hex
// digits; `unique` tells the files of one owner apart.
// REQUIRES: owner.pid > 0.
std::string TempFileName(const TempFileOwner& owner, std::uint64_t unique);

// The owner of a name TempFileName() made; nothing for any other name, so
// that no file of anyone else's is ever taken for a temporary file.
std::optional<TempFileOwner> ParseTempFileName(std::string_view name);

// True only when the owner is known to be gone: it ran on this machine and
// no process of its id exists any more. A process of another machine, or
// one that lives (or whose id another process now has), may still want its
// file.
bool TempFileOwnerIsGone(const TempFileOwner& owner);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_TEMP_FILE_NAME_H_
