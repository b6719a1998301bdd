#include "owner_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

bool ActAsOwnerOf(const std::string& folder, std::string* reason) {
  if (geteuid() != 0) return true;
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return true;  // Said later, as ever.
  if (st.st_uid == 0) return true;
  gid_t group = st.st_gid;
  const std::vector<gid_t> groups = GroupsOf(st.st_uid, &group);
  // Groups first: once the user is taken on, they can no longer be set.
  if (setgroups(groups.size(), groups.data()) != 0 || setresgid(group, group, group) != 0 ||
      setresuid(st.st_uid, st.st_uid, st.st_uid) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace lumenfold::cli
