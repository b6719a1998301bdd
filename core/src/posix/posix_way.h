// The way to a folder, opened part by part as it is written, so that what
// the folder is and who could have changed the way are known from the very
// descriptors used later.
#ifndef LUMENFOLD_CORE_SRC_POSIX_WAY_H_
#define LUMENFOLD_CORE_SRC_POSIX_WAY_H_

#include <string>
#include <vector>

#include "lumenfold/posix_file_system.h"

namespace lumenfold {

// Opens `folder` ("" for the current one) as PosixFileSystem::Pin() says;
// `*fd` is then an O_PATH descriptor of it, which the caller closes.
Status OpenWay(const std::string& folder, std::vector<WayPart>* way, int* fd);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_WAY_H_
