// Who the program acts as: run by root in a folder that another user owns
// (a cron job, a web host's script), it becomes that user, so that it makes
// nothing there that the user could not have made, and reads nothing for
// the album that the user could not read.
#ifndef LUMENFOLD_CLI_OWNER_IDENTITY_H_
#define LUMENFOLD_CLI_OWNER_IDENTITY_H_

#include <string>

namespace lumenfold::cli {

// Unless the program runs as root and `page_folder` ("" for the current
// one) and `picture_folder` are owned by root, and so is every folder and
// link on the way to them, gives up root for good and takes on the user,
// group and supplementary groups of their owner: the page folder's owner
// (or, for a folder of root's, the owner of the deepest part of the way
// that root does not own), else the picture folder's, found alike; so a
// page that root writes into a folder of its own from another user's
// pictures shows nothing that user cannot read. False, with the reason,
// when that cannot be done; the program must not go on then.
bool ActAsOwnerOf(const std::string& page_folder, const std::string& picture_folder,
                  std::string* reason);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_OWNER_IDENTITY_H_
