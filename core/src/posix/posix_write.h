// Writing a new file on the host: the steps the page and the thumbnails share.
#ifndef LUMENFOLD_CORE_SRC_POSIX_WRITE_H_
#define LUMENFOLD_CORE_SRC_POSIX_WRITE_H_

#include <string>
#include <string_view>

#include "lumenfold/status.h"

namespace lumenfold {

// Writes all of `bytes` to `fd`, or fails with kWrite on `shown`.
Status WriteAll(int fd, std::string_view bytes, const std::string& shown);

// Makes `name` (relative to `folder_fd`, or AT_FDCWD) a name of the unnamed
// file `fd`; 0 or the error number. Linking by the descriptor itself needs
// a privilege; the /proc path serves everyone else.
int LinkUnnamedFile(int fd, int folder_fd, const std::string& name);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_WRITE_H_
