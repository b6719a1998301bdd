// Whether two folder texts name one folder.
#ifndef LUMENFOLD_CLI_SAME_FOLDER_H_
#define LUMENFOLD_CLI_SAME_FOLDER_H_

#include <string>

namespace lumenfold::cli {

// True when `a` and `b` ("" for the working folder) are both folders and
// not the same one. Judged by device and inode, not by text: "." and the
// folder's own path, "x/../x" or a link to it are the same folder. False
// when either cannot be looked at: nothing is known then.
bool AreOtherFolders(const std::string& a, const std::string& b);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_SAME_FOLDER_H_
