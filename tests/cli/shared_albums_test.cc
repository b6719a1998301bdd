// lumenfold-cli run by root on albums that other users own or may write (a
// nightly job over every user's albums, a web host's script). Whatever a
// user who can write the album plants or swaps, root publishes nothing that
// user could not read, and changes nothing outside the album.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <vips/vips8>

#include "run_cli.h"
#include "test_pictures.h"
#include "throwaway_user.h"

namespace lumenfold {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::CliSetup;
using test::ReadFile;
using test::TempDir;
using test::ThrowawayUser;
using test::WriteFile;
using test::kHang;
using vips::VImage;

// The runs of a race: enough for a swap to land at every moment that counts.
constexpr int kRaceRuns = 50;
// An owner nobody's user database knows, as tar leaves a handed-over folder.
constexpr uid_t kUnknownUser = 4242;

// What every file below `folder` is (kind, owner, group, mode, contents or
// target), but the folder `except` (ending in '/') and what it holds.
std::map<std::string, std::string> StateBelow(const std::string& folder,
                                              const std::string& except = "") {
  std::map<std::string, std::string> state;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = it->path();
    if (!except.empty() && (path + "/").rfind(except, 0) == 0) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                       std::to_string(st.st_gid) + " ";
    if (S_ISREG(st.st_mode)) what += std::to_string(std::hash<std::string>{}(ReadFile(path)));
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(path).string();
    state[path] = what;
  }
  return state;
}

// What the runs published below `folder` that shows the secret: a file in
// a thumbnail folder (where a run puts everything it makes but the page)
// whose picture is centred on the secret's colour, blue. Not through links,
// and whatever is renamed meanwhile.
std::vector<std::string> SecretsShownIn(const std::string& folder) {
  std::vector<std::string> shown;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string path = it->path();
    struct stat st {};
    if (path.find("/DSC_thumbs/") == std::string::npos || lstat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || vips_foreign_find_load(path.c_str()) == nullptr)
      continue;
    try {
      const VImage image =
          VImage::new_from_file(path.c_str()).colourspace(VIPS_INTERPRETATION_sRGB);
      const std::vector<double> centre = image.getpoint(image.width() / 2, image.height() / 2);
      if (centre.size() >= 3 && centre[0] < 100 && centre[1] < 100 && centre[2] > 150)
        shown.push_back(path);
    } catch (const vips::VError&) {
    }
  }
  return shown;
}

// A process of `user`'s that does `step` over and over until it is ended.
class Loop {
 public:
  Loop(const ThrowawayUser& user, const std::function<void()>& step) {
    pid_ = fork();
    if (pid_ == 0) {
      const gid_t group = user.gid();
      if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(user.uid()) != 0) _exit(2);
      for (;;) step();
    }
  }
  ~Loop() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

 private:
  pid_t pid_;
};

class SharedAlbumTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("shared_albums_test"), 0);
    vips_cache_set_max(0);
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "these are runs by root";
    ASSERT_TRUE(alice_.exists() && bob_.exists()) << "useradd failed";
    // Root's, open to nobody else, as on a real system.
    ASSERT_EQ(chmod(top_.folder().c_str(), 0755), 0);
    // Root's pictures: one only root may read; one that everyone may read,
    // but in a folder only root may enter; one that root's group may read.
    ASSERT_EQ(mkdir(Top("private").c_str(), 0700), 0);
    Blue(Top("private/secret.jpg"), 0600);
    Blue(Top("private/open.jpg"), 0644);
    ASSERT_EQ(mkdir(Top("roots").c_str(), 0755), 0);
    Blue(Top("roots/group.jpg"), 0640);
  }

  std::string Top(const std::string& name) const { return top_ / name; }

  static void Blue(const std::string& path, mode_t mode) {
    test::SaveJpeg(test::Solid(80, 60, test::kBlue), path);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  static void Red(const std::string& path, uid_t user, gid_t group) {
    test::SaveJpeg(test::Solid(80, 60, test::kRed), path);
    ASSERT_EQ(chown(path.c_str(), user, group), 0);
  }

  // A folder of root's for an album, `mode` and of `group`, with a picture
  // of root's that everyone may read.
  std::string RootsAlbum(mode_t mode, gid_t group) const {
    const std::string album = Top("album/");
    EXPECT_EQ(mkdir(album.c_str(), 0755), 0);
    EXPECT_EQ(chown(album.c_str(), 0, group), 0);
    EXPECT_EQ(chmod(album.c_str(), mode), 0);
    Red(album + "fine.jpg", 0, 0);
    return album;
  }

  static CliRun Run(const std::vector<std::string>& args, const std::string& cwd = "") {
    CliSetup setup;
    setup.cwd = cwd;
    setup.timeout = kHang;
    const CliRun run = test::RunCli(args, setup);
    EXPECT_FALSE(run.timed_out) << "the run hung";
    return run;
  }

  // The two albums of root's that others may write.
  struct OpenAlbum {
    const char* what;
    mode_t mode;
    bool group_of_alice;  // Else root's group.
  };
  static constexpr OpenAlbum kOpenAlbums[] = {
      {"group-writable", 02775, true},
      {"sticky and world-writable", 01777, false},
  };

  ThrowawayUser alice_{"alice"};
  ThrowawayUser bob_{"bob"};
  TempDir top_;
};

TEST_F(SharedAlbumTest, LinksPlantedInRootsAlbumOpenToOthersPublishNothingOfTheirs) {
  const char* const planted[] = {"secret.jpg", "open.jpg"};
  for (const OpenAlbum& open : kOpenAlbums) {
    SCOPED_TRACE(open.what);
    const std::string album = RootsAlbum(open.mode, open.group_of_alice ? alice_.gid() : 0);
    for (const char* name : planted) {
      ASSERT_TRUE(alice_.Does([&] {
        return symlink(Top("private/" + std::string(name)).c_str(), (album + name).c_str()) == 0;
      }));
    }
    const auto before = StateBelow(top_.folder(), album);
    const CliRun run = Run({"--photos", "-y", album});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("acting as"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(album + "DSC_thumbs/fine.jpg.jpg")) << run.err;
    EXPECT_EQ(SecretsShownIn(album), std::vector<std::string>{});
    for (const char* name : planted)
      EXPECT_NE(run.err.find("\"" + std::string(name) + "\": " + album + name +
                             ": another user's link, not followed"),
                std::string::npos)
          << run.err;
    EXPECT_EQ(StateBelow(top_.folder(), album), before);
    fs::remove_all(album);
  }
}

TEST_F(SharedAlbumTest, AThumbnailFolderAnotherUserMadeOrMayWriteIsNotWrittenInto) {
  const struct {
    const char* what;
    std::function<bool(const std::string&)> make;
    const char* refusal;
  } plantings[] = {
      {"made by alice",
       [&](const std::string& thumbs) {
         return alice_.Does([&] { return mkdir(thumbs.c_str(), 0755) == 0; });
       },
       ": made by another user: not written into"},
      {"root's, open to all",
       [](const std::string& thumbs) {
         return mkdir(thumbs.c_str(), 0755) == 0 && chmod(thumbs.c_str(), 0777) == 0;
       },
       ": other users may write it: not written into"},
  };
  for (const OpenAlbum& open : kOpenAlbums) {
    for (const auto& planting : plantings) {
      SCOPED_TRACE(std::string(open.what) + ", " + planting.what);
      const std::string album = RootsAlbum(open.mode, open.group_of_alice ? alice_.gid() : 0);
      const std::string thumbs = album + "DSC_thumbs/";
      ASSERT_TRUE(planting.make(thumbs));
      const CliRun run = Run({"--thumbnails", "-y", album});
      EXPECT_NE(run.err.find("warning: no thumbnails: " + thumbs + planting.refusal),
                std::string::npos)
          << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;  // And "wrote".
      EXPECT_TRUE(fs::is_empty(thumbs));
      fs::remove_all(album);
    }
  }
}

// Two users on the way: acting as either would let the other lead the run
// to the first one's files, and publish them where the other can read.
TEST_F(SharedAlbumTest, AWayThroughTwoUsersIsRefusedNamingBoth) {
  const std::string alices = Top("alice/"), bobs = Top("bob/");
  for (const auto& [home, user] : {std::pair{alices, &alice_}, std::pair{bobs, &bob_}}) {
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(chown(home.c_str(), user->uid(), user->gid()), 0);
  }
  Blue(bobs + "private.jpg", 0600);
  ASSERT_EQ(chown((bobs + "private.jpg").c_str(), bob_.uid(), bob_.gid()), 0);
  ASSERT_TRUE(alice_.Does([&] {
    return symlink(bobs.c_str(), (alices + "album").c_str()) == 0 &&
           mkdir((alices + "pictures").c_str(), 0755) == 0;
  }));
  Red(alices + "pictures/a.jpg", alice_.uid(), alice_.gid());
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string cwd;
  } ways[] = {
      {"the album is alice's link to bob's folder", {"--photos", "-y", alices + "album/"}, ""},
      {"the same, relative to alice's folder", {"--photos", "-y", "album"}, alices},
      {"the same, back up and down again", {"--photos", "-y", "../album/"}, alices + "pictures"},
      {"alice's pictures, the page in bob's folder",
       {"--thumbnails", "-y", "-o", bobs + "DSC.htm", alices + "pictures/"},
       ""},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    const auto before = StateBelow(top_.folder());
    const CliRun run = Run(way.args, way.cwd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("lumenfold-cli: refused: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(alice_.name()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(bob_.name()), std::string::npos) << run.err;
    EXPECT_EQ(StateBelow(top_.folder()), before);
  }
}

// As tar leaves a folder handed over from another machine: its owner has no
// entry here, its group is root's. Root's group must give the run nothing.
TEST_F(SharedAlbumTest, AnOwnerWithoutAnEntryRunsWithNogroupAlone) {
  const std::string album = Top("handed/");
  ASSERT_EQ(mkdir(album.c_str(), 0755), 0);
  Red(album + "fine.jpg", kUnknownUser, 0);
  ASSERT_EQ(symlink(Top("roots/group.jpg").c_str(), (album + "group.jpg").c_str()), 0);
  ASSERT_EQ(lchown((album + "group.jpg").c_str(), kUnknownUser, 0), 0);
  ASSERT_EQ(chown(album.c_str(), kUnknownUser, 0), 0);
  const auto before = StateBelow(top_.folder(), album);
  const CliRun run = Run({"--photos", "-y", album});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("lumenfold-cli: acting as user 4242, the album's owner\n", 0), 0U)
      << run.err;
  EXPECT_NE(run.err.find("\"group.jpg\": " + album + "group.jpg: Permission denied"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(SecretsShownIn(album), std::vector<std::string>{});
  const group* nogroup = getgrnam("nogroup");
  ASSERT_NE(nogroup, nullptr);
  for (const std::string& made : {album + "DSC.htm", album + "DSC_thumbs/fine.jpg.jpg"}) {
    struct stat st {};
    ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_uid, kUnknownUser) << made;
    EXPECT_EQ(st.st_gid, nogroup->gr_gid) << made;
  }
  EXPECT_EQ(StateBelow(top_.folder(), album), before);
}

// Swaps and renames in a tight loop while root runs, again and again: a
// run either fails or publishes nothing of the secret, and never writes as
// root into a folder that is not its own.
TEST_F(SharedAlbumTest, RacesNeverLeadRootToTheSecret) {
  const std::string home = Top("home/");
  const struct {
    const char* what;
    mode_t mode;  // 0: the album is alice's, inside her home folder.
    bool group_of_alice;
  } albums[] = {
      {"race.jpg swapped with a link, group-writable album of root's", 02775, true},
      {"race.jpg swapped with a link, sticky album of root's", 01777, false},
      {"alice's album renamed away and back", 0, false},
  };
  for (const auto& kind : albums) {
    SCOPED_TRACE(kind.what);
    std::string album;
    std::function<void()> step;
    if (kind.mode != 0) {
      album = RootsAlbum(kind.mode, kind.group_of_alice ? alice_.gid() : 0);
      Red(album + "race.jpg", alice_.uid(), alice_.gid());
      ASSERT_TRUE(alice_.Does([&] {
        return symlink(Top("private/secret.jpg").c_str(), (album + "swap").c_str()) == 0;
      }));
      step = [race = album + "race.jpg", swap = album + "swap"] {
        renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
      };
    } else {
      ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
      ASSERT_EQ(chown(home.c_str(), alice_.uid(), alice_.gid()), 0);
      album = home + "album/";
      ASSERT_TRUE(alice_.Does([&] {
        return mkdir(album.c_str(), 0755) == 0 &&
               symlink(Top("private/secret.jpg").c_str(), (album + "secret.jpg").c_str()) == 0;
      }));
      Red(album + "fine.jpg", alice_.uid(), alice_.gid());
      step = [there = home + "album", away = home + "away"] {
        rename(there.c_str(), away.c_str());
        rename(away.c_str(), there.c_str());
      };
    }
    const std::string kept = kind.mode != 0 ? album : home;
    const auto before = StateBelow(top_.folder(), kept);
    {
      const Loop loop(alice_, step);
      for (int i = 0; i < kRaceRuns; ++i) {
        const CliRun run = Run({"--photos", "-y", album});
        ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
        if (kind.mode == 0 && run.status == 0) {
          ASSERT_EQ(run.err.rfind("lumenfold-cli: acting as " + alice_.name(), 0), 0U) << run.err;
        }
        // After each run: a later one may replace what an earlier one published.
        ASSERT_EQ(SecretsShownIn(kept), std::vector<std::string>{}) << "run " << i;
      }
    }
    EXPECT_EQ(SecretsShownIn(kept), std::vector<std::string>{});
    if (kind.mode == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(home)) {
        struct stat st {};
        ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, alice_.uid()) << entry.path();
      }
    }
    EXPECT_EQ(StateBelow(top_.folder(), kept), before);
    fs::remove_all(kept);
  }
}

}  // namespace
}  // namespace lumenfold
