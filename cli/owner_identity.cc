#include "owner_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace lumenfold::cli {
namespace {

// The user's own groups when the system knows the user; else only the
// folder's group.
std::vector<gid_t> GroupsOf(uid_t user, gid_t* primary) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return {*primary};
  *primary = entry.pw_gid;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return {*primary};
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

// The owner of the deepest part of `folder`, as written, that root does not
// own, with that part's group; 0 when root owns every part. A link is a
// part of its own: whoever owns it chose where the path leads.
uid_t DeepestOtherOwner(const std::string& folder, gid_t* group) {
  std::string path = folder;
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return 0;
    path = std::string(here) + "/" + path;
  }
  uid_t owner = 0;
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    struct stat st;
    if (lstat(path.substr(0, end).c_str(), &st) == 0 && st.st_uid != 0) {
      owner = st.st_uid;
      *group = st.st_gid;
    }
    if (end == std::string::npos) return owner;
  }
}

// The user `folder` belongs to, in the sense above; 0 for root's (or one
// that cannot be looked at, which is said later, as ever).
uid_t OwnerOf(const std::string& folder, gid_t* group) {
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return 0;
  *group = st.st_gid;
  // A folder of root's that the path reaches through a link or a folder of
  // another user's is where that user chose to lead root, and could lead it
  // anywhere else tomorrow: act as that user there too.
  return st.st_uid != 0 ? st.st_uid : DeepestOtherOwner(folder, group);
}

}  // namespace

bool ActAsOwnerOf(const std::string& page_folder, const std::string& picture_folder,
                  std::string* reason) {
  if (geteuid() != 0) return true;
  gid_t group = 0;
  uid_t user = OwnerOf(page_folder, &group);
  if (user == 0) user = OwnerOf(picture_folder, &group);
  if (user == 0) return true;
  const std::vector<gid_t> groups = GroupsOf(user, &group);
  // Groups first: once the user is taken on, they can no longer be set.
  if (setgroups(groups.size(), groups.data()) != 0 || setresgid(group, group, group) != 0 ||
      setresuid(user, user, user) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace lumenfold::cli
