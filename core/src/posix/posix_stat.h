// What a stat() of the host tells, in the seam's terms.
#ifndef LUMENFOLD_CORE_SRC_POSIX_STAT_H_
#define LUMENFOLD_CORE_SRC_POSIX_STAT_H_

#include <sys/stat.h>

#include "lumenfold/file_system.h"

namespace lumenfold {

FileKind KindOfMode(mode_t mode);
PathInfo PathInfoOf(const struct stat& st);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_STAT_H_
