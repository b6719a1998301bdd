// Who the program acts as when root runs it on folders that other users
// control (a cron job over every user's albums, a web host's script): it
// publishes nothing that the album's writers could not read themselves.
#ifndef LUMENFOLD_CLI_OWNER_IDENTITY_H_
#define LUMENFOLD_CLI_OWNER_IDENTITY_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "lumenfold/posix_file_system.h"

namespace lumenfold::cli {

// What a run of root's does, decided from the ways to its folders.
struct RootRun {
  enum class Kind {
    kRoot,        // Nobody but root could change anything on the way.
    kAsUser,      // The way belongs to one other user: act as that user.
    kPublicOnly,  // Root's way, but others may write on it: stay root, read
                  // only what everyone may, write into root's folders only.
    kRefused,     // The way belongs to two other users.
  };
  Kind kind = Kind::kRoot;
  uid_t user = 0;  // For kAsUser.
  // For kAsUser: users other than root and that user may write on the way
  // too, so the run reads only what everyone may, as kPublicOnly does.
  bool public_only = false;
  std::string refusal;  // For kRefused: one line naming both users.
};

// The rule, on the parts of each way (the page folder's first). Every
// folder or link on a way that is not root's belongs to its owner; a way
// that belongs to one such user is that user's. A part that other users
// could replace (WayPart::replaceable) in a folder that is not that user's,
// or a way's last folder of another's that others may write, makes the run
// public only.
RootRun DecideRootRun(const std::vector<std::vector<WayPart>>& ways);

// Gives up root for good and takes on `user`, with the groups the user
// database gives the user, or, for a user without an entry, with the
// "nogroup" group alone. False, with the reason, when that cannot be done;
// the program must not go on then.
bool BecomeUser(uid_t user, std::string* reason);

// The user's name, or "user 4242" for one without an entry.
std::string UserName(uid_t user);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_OWNER_IDENTITY_H_
