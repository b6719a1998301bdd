#include "owner_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "translation.h"

namespace lumenfold::cli {
namespace {

// Debian's group for processes that should own no group's files.
constexpr gid_t kNogroup = 65534;

}  // namespace

std::string UserName(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return entry.pw_name;
  return Fill(Tr("user %s"), {std::to_string(user)});
}

RootRun DecideRootRun(const std::vector<std::vector<WayPart>>& ways) {
  RootRun run;
  const WayPart* first = nullptr;
  for (const std::vector<WayPart>& way : ways) {
    for (const WayPart& part : way) {
      if (part.owner == 0) continue;
      if (first == nullptr) {
        first = &part;
      } else if (part.owner != first->owner) {
        run.kind = RootRun::Kind::kRefused;
        run.refusal = Fill(Tr("refused: the way to the album belongs to two users, %s (%s) and "
                              "%s (%s)"),
                           {UserName(first->owner), first->path, UserName(part.owner), part.path});
        return run;
      }
    }
  }
  const uid_t user = first != nullptr ? first->owner : 0;
  // What a user lets others do on the user's own way is the user's choice
  // (root's run acts as that user); what a folder of root's lets them do
  // is not.
  const auto others_choice = [user](std::uint32_t owner) { return user == 0 || owner != user; };
  bool open_to_others = false;
  for (const std::vector<WayPart>& way : ways) {
    for (const WayPart& part : way)
      open_to_others = open_to_others || (part.replaceable && others_choice(part.folder_owner));
    // Others may put anything into a last folder they may write.
    if (!way.empty() && others_choice(way.back().owner) &&
        (way.back().mode & (S_IWGRP | S_IWOTH)) != 0)
      open_to_others = true;
  }
  if (user != 0) {
    run.kind = RootRun::Kind::kAsUser;
    run.user = user;
    run.public_only = open_to_others;
  } else if (open_to_others) {
    run.kind = RootRun::Kind::kPublicOnly;
  }
  return run;
}

bool BecomeUser(uid_t user, std::string* reason) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  gid_t group = kNogroup;
  std::vector<gid_t> groups;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    group = entry.pw_gid;
    int count = 64;
    groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(entry.pw_name, group, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count));
      if (getgrouplist(entry.pw_name, group, groups.data(), &count) < 0) {
        *reason = "cannot find the groups of " + std::string(entry.pw_name);
        return false;
      }
    }
    groups.resize(static_cast<std::size_t>(count));
  } else {
    // Never the folder's group: a folder handed over by tar often keeps
    // root's, and a user nobody knows is given no group's files.
    buffer.assign(16384, '\0');
    struct group grp_entry {};
    struct group* grp_found = nullptr;
    if (getgrnam_r("nogroup", &grp_entry, buffer.data(), buffer.size(), &grp_found) == 0 &&
        grp_found != nullptr)
      group = grp_found->gr_gid;
  }
  // Groups first: once the user is taken on, they can no longer be set.
  if (setgroups(groups.size(), groups.empty() ? nullptr : groups.data()) != 0 ||
      setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  // Root must be gone for good.
  if (setresuid(0, 0, 0) == 0 || getegid() != group) {
    *reason = "root could not be given up";
    return false;
  }
  return true;
}

}  // namespace lumenfold::cli
