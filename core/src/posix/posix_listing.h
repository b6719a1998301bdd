// Reading a folder's entries on the host: the one loop over readdir() that
// the listing of a folder and the clearing of stale files share.
#ifndef LUMENFOLD_CORE_SRC_POSIX_LISTING_H_
#define LUMENFOLD_CORE_SRC_POSIX_LISTING_H_

#include <dirent.h>

#include <functional>
#include <memory>

#include "lumenfold/file_system.h"

namespace lumenfold {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
// A folder open for reading its entries, closed with its owner.
using OpenDir = std::unique_ptr<DIR, DirCloser>;

// Calls `visit` with every entry of `dir` but "." and "..", in the order
// readdir() gives them. Returns 0 when the listing reached its end, else
// the error number that broke it off, after whatever entries came before.
int ForEachEntry(DIR* dir, const std::function<void(const dirent& entry)>& visit);

// Whether a link of a folder counts as what it leads to or as a link.
enum class Links { kFollowed, kNotFollowed };

// The kind of `entry` of the folder open as `dir_fd`. Only links (when
// followed) and entries whose kind the folder does not tell cost a stat;
// a link that leads nowhere, or an entry that cannot be looked at, is
// kOther.
FileKind KindOfEntry(int dir_fd, const dirent& entry, Links links);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_LISTING_H_
