// Who the program acts as: run by root in a folder that another user owns
// (a cron job, a web host's script), it becomes that user, so that it makes
// nothing there that the user could not have made, and reads nothing for
// the album that the user could not read.
#ifndef LUMENFOLD_CLI_OWNER_IDENTITY_H_
#define LUMENFOLD_CLI_OWNER_IDENTITY_H_

#include <string>

namespace lumenfold::cli {

// Unless the program runs as root and `folder` ("" for the current one) is
// owned by root, gives up root for good and takes on the folder owner's
// user, group and supplementary groups. False, with the reason, when that
// cannot be done; the program must not go on then.
bool ActAsOwnerOf(const std::string& folder, std::string* reason);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_OWNER_IDENTITY_H_
