// The host's file system as it is where there are no unnamed files
// (O_TMPFILE): every new page and file is written under a hidden name from
// the start. For the tests of that way of writing, on any machine.
#ifndef LUMENFOLD_CORE_SRC_POSIX_NAMED_ONLY_H_
#define LUMENFOLD_CORE_SRC_POSIX_NAMED_ONLY_H_

#include <memory>

#include "lumenfold/file_system.h"

namespace lumenfold {

std::unique_ptr<FileSystem> NewPosixFileSystemNamedOnly();

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_NAMED_ONLY_H_
