// The rule that decides what root's run does, on ways made up here: the
// cases a real file system makes slow or awkward to set up.
#include <gtest/gtest.h>

#include "owner_identity.h"

namespace lumenfold::cli {
namespace {

// Two distinct non-zero owners. Their numbers reappear in the expected refusal text.
constexpr std::uint32_t kAlice = 4101, kBob = 4102;

// Builds one part of a way. Its path is "/p" plus the owner, so Part(kAlice, 0755) has the path
// "/p4101", the path the refusal test expects. It defaults to a directory with a root-owned folder
// that cannot be replaced.
WayPart Part(std::uint32_t owner, std::uint32_t mode, std::uint32_t folder_owner = 0,
             bool replaceable = false, FileKind kind = FileKind::kDirectory) {
  WayPart part;
  part.path = "/p" + std::to_string(owner);
  part.kind = kind;
  part.owner = owner;
  part.mode = mode;
  part.folder_owner = folder_owner;
  part.replaceable = replaceable;
  return part;
}

TEST(RootRunRuleTest, DecidesFromEveryPartOfBothWays) {
  using Kind = RootRun::Kind;
  // A root-owned 0755 first part, shared by most ways.
  const WayPart top = Part(0, 0755);
  const struct {
    const char* what;
    // An empty way adds nothing to the decision.
    std::vector<std::vector<WayPart>> ways;  // The page folder's, the pictures'.
    Kind kind;
    // Expected to be 0 unless the kind is kAsUser.
    uid_t user;
    bool public_only;
  } cases[] = {
      {"root's alone", {{top, Part(0, 0755)}, {}}, Kind::kRoot, 0, false},
      {"sticky /tmp, then a folder of root's",
       {{top, Part(0, 01777), Part(0, 0700)}, {}},
       Kind::kRoot,
       0,
       false},
      {"root's album, group-writable", {{top, Part(0, 02775)}, {}}, Kind::kPublicOnly, 0, false},
      {"root's album, sticky and world-writable",
       {{}, {top, Part(0, 01777)}},
       Kind::kPublicOnly,
       0,
       false},
      {"root's album in a folder others may rename in",
       {{top, Part(0, 0777), Part(0, 0755, 0, true)}, {}},
       Kind::kPublicOnly,
       0,
       false},
      {"alice's album", {{top, Part(kAlice, 0755)}, {}}, Kind::kAsUser, kAlice, false},
      {"alice's link to a folder of root's",
       {{top, Part(kAlice, 0777, 0, false, FileKind::kLink), Part(0, 0755)}, {}},
       Kind::kAsUser,
       kAlice,
       false},
      {"alice's album, open to her group by her choice",
       {{top, Part(kAlice, 02775)}, {}},
       Kind::kAsUser,
       kAlice,
       false},
      {"alice's album, in a folder of hers others may rename in",
       {{top, Part(kAlice, 0777), Part(kAlice, 0755, kAlice, true)}, {}},
       Kind::kAsUser,
       kAlice,
       false},
      {"alice's page, pictures in a group-writable folder of root's",
       {{top, Part(kAlice, 0755)}, {top, Part(0, 02775)}},
       Kind::kAsUser,
       kAlice,
       true},
      {"alice's album, in a folder of root's others may rename in",
       {{top, Part(0, 0777), Part(kAlice, 0755, 0, true)}, {}},
       Kind::kAsUser,
       kAlice,
       true},
      {"a user without an entry", {{top, Part(4242, 0755)}, {}}, Kind::kAsUser, 4242, false},
      {"alice's link to bob's folder",
       {{top, Part(kAlice, 0755), Part(kAlice, 0777, kAlice, false, FileKind::kLink),
         Part(kBob, 0755)},
        {}},
       Kind::kRefused,
       0,
       false},
      {"alice's pictures, the page in bob's folder",
       {{top, Part(kBob, 0755)}, {top, Part(kAlice, 0755)}},
       Kind::kRefused,
       0,
       false},
  };
  // Read together, the cases show that modes matter only when every owner is root. Root's 0700
  // folder under a sticky 01777 one stays kRoot, while a writable album or a replaceable one gives
  // kPublicOnly. One other owner anywhere gives kAsUser with that user. If root's writable or
  // replaceable parts also lie on the way, public_only is set. Two different non-root owners give
  // kRefused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RootRun run = DecideRootRun(c.ways);
    EXPECT_EQ(run.kind, c.kind);
    EXPECT_EQ(run.user, c.user);
    EXPECT_EQ(run.public_only, c.public_only);
    // A refusal message is present exactly when the kind is kRefused.
    EXPECT_EQ(run.refusal.empty(), c.kind != Kind::kRefused) << run.refusal;
  }
}

TEST(RootRunRuleTest, ARefusalNamesBothUsersAndWhereEachIsMet) {
  // Both ways start at root, then meet different users, so the text names each user with the path
  // of the part where that user appears.
  const RootRun run =
      DecideRootRun({{Part(0, 0755), Part(kAlice, 0755)}, {Part(0, 0755), Part(kBob, 0755)}});
  EXPECT_EQ(run.refusal,
            "refused: the way to the album belongs to two users, user 4101 (/p4101) "
            "and user 4102 (/p4102)");
}

}  // namespace
}  // namespace lumenfold::cli
