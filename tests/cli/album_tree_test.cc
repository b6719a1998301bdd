// lumenfold-cli --photos --recursive on a tree of folders as people keep
// them: years, trips, days, an empty folder, one nobody may read, a link to
// another folder, a hidden one, and names that are hard to link to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
using test::SaveJpeg;
using test::Solid;
using test::TempDir;
using test::ThrowawayUser;

// Names a link must carry through unchanged, and a Japanese one.
const std::string kHostile = "q\"<#?% x";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string kControls = "nl\nbidi\xE2\x80\xAE\xFF";  // A line feed, U+202E, a stray byte.

class RecursiveRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("album_tree_test"), 0); }

  void SetUp() override {
    // Root reads every folder: the runs are a throwaway user's, whose
    // folder of its own is then unreadable to it.
    if (geteuid() == 0) {
      ASSERT_TRUE(user_.exists()) << "useradd failed";
      setup_.as_user = user_.uid();
      setup_.as_group = user_.gid();
    }
    top_ = dir_ / "top/";
    for (const char* picture :
         {"a.jpg", "2023/b.jpg", "2023/trip/c.jpg", "2023/trip/day2/d.jpg", "2023/trip/day2/e.jpg",
          "locked/f.jpg", ".hidden/h.jpg", "only/deep/m.jpg"})
      Picture(picture);
    for (const std::string& folder : {kHostile, kJapanese, kControls}) Picture(folder + "/p.jpg");
    fs::create_directories(top_ + "empty");
    fs::create_directory_symlink(top_ + "2023", top_ + "link");
    if (geteuid() == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(dir_.folder()))
        ASSERT_EQ(lchown(entry.path().c_str(), user_.uid(), user_.gid()), 0);
      ASSERT_EQ(chown(dir_.folder().c_str(), user_.uid(), user_.gid()), 0);
    }
    chmod((top_ + "locked").c_str(), 0);
  }

  void TearDown() override { chmod((top_ + "locked").c_str(), 0755); }

  void Picture(const std::string& path) {
    fs::create_directories(fs::path(top_ + path).parent_path());
    SaveJpeg(Solid(64, 48, test::kRed), top_ + path);
  }

  CliRun Run(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--photos", "--recursive", "-y", top_});
    CliSetup setup = setup_;
    setup.timeout = test::kHang;
    return test::RunCli(args, setup);
  }

  // The page's text, its lines ended by line feeds alone.
  std::string Page(const std::string& folder) {
    std::string page = ReadFile(top_ + folder + "DSC.htm");
    std::erase(page, '\r');
    return page;
  }

  // Every file under the top folder with its modification time and inode.
  std::map<std::string, std::pair<long, long>> Stamps() {
    std::map<std::string, std::pair<long, long>> stamps;
    for (auto it =
             fs::recursive_directory_iterator(top_, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
      struct stat st {};
      if (lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
      stamps[it->path().string()] = {st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec,
                                     static_cast<long>(st.st_ino)};
    }
    return stamps;
  }

  // What differs between two sets of stamps, below the top folder.
  std::vector<std::string> Changed(const std::map<std::string, std::pair<long, long>>& before,
                                   const std::map<std::string, std::pair<long, long>>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : after) {
      const auto was = before.find(path);
      if (was == before.end() || was->second != stamp) changed.push_back(path.substr(top_.size()));
    }
    for (const auto& [path, stamp] : before)
      if (after.count(path) == 0) changed.push_back("-" + path.substr(top_.size()));
    return changed;
  }

  ThrowawayUser user_{"tree"};
  CliSetup setup_;
  TempDir dir_;
  std::string top_;
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(RecursiveRunTest, MakesAnAlbumInEveryFolderAndLinksThemBothWays) {
  const CliRun run = Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Holds(run.err, "cannot read " + top_ + "locked: Permission denied")) << run.err;
  EXPECT_TRUE(Holds(run.err, "albums of " + top_ +
                                 ": 9 made, 0 kept, 0 removed; in all 9 "
                                 "pictures, 0 other entries; thumbnails: 18 made"))
      << run.err;
  for (const std::string& folder :
       {std::string(), std::string("2023/"), std::string("2023/trip/"),
        std::string("2023/trip/day2/"), std::string("only/"), std::string("only/deep/"),
        kHostile + "/", kJapanese + "/", kControls + "/"})
    EXPECT_TRUE(fs::is_regular_file(top_ + folder + "DSC.htm")) << folder;
  for (const char* folder : {"empty/", "locked/", ".hidden/"})
    EXPECT_FALSE(fs::exists(top_ + folder + "DSC.htm")) << folder;
  EXPECT_TRUE(fs::is_symlink(top_ + "link"));

  const std::string top = Page("");
  // The link is no subalbum; the folder it leads to is one, once.
  EXPECT_FALSE(Holds(top, "link/DSC.htm"));
  EXPECT_TRUE(Holds(top,
                    "<li class=\"sub\"><a href=\"2023/DSC.htm\"><img "
                    "src=\"2023/DSC_thumbs/b.jpg.1x.jpg\" srcset=\"2023/DSC_thumbs/b.jpg.1x.jpg "
                    "1x, 2023/DSC_thumbs/b.jpg.jpg 2x\" width=\"128\" height=\"96\" "
                    "alt=\"\"><b>2023</b><p class=\"cap\">4 photos</p></a></li>"))
      << top;
  // A folder of folders shows its first subalbum's cover.
  EXPECT_TRUE(
      Holds(top, "<a href=\"only/DSC.htm\"><img src=\"only/deep/DSC_thumbs/m.jpg.1x.jpg\""));
  // Names that would end, break or redirect a link reach their folder.
  EXPECT_TRUE(Holds(top,
                    "<a href=\"q%22%3C%23%3F%25%20x/DSC.htm\"><img "
                    "src=\"q%22%3C%23%3F%25%20x/DSC_thumbs/p.jpg.1x.jpg\""));
  EXPECT_TRUE(Holds(top, "<b>q&quot;&lt;#?% x</b>"));
  EXPECT_TRUE(Holds(top, "<a href=\"nl%0Abidi%E2%80%AE%FF/DSC.htm\">"));
  EXPECT_TRUE(Holds(top, "<b>nl\nbidi\xE2\x80\xAE\xEF\xBF\xBD</b>"));
  EXPECT_TRUE(Holds(top, "<a href=\"" + kJapanese + "/DSC.htm\">"));

  const std::string day2 = Page("2023/trip/day2/");
  EXPECT_TRUE(Holds(day2,
                    "<li><a href=\"../../../DSC.htm\">top</a></li>\n"
                    "<li><a href=\"../../DSC.htm\">2023</a></li>\n"
                    "<li><a href=\"../DSC.htm\">trip</a></li>\n"
                    "<li aria-current=\"page\">day2</li>"))
      << day2;
  EXPECT_TRUE(Holds(Page(kHostile + "/"), "<li><a href=\"../DSC.htm\">top</a></li>"));
}

// A rerun writes nothing; a photo touched three levels down remakes its
// renditions alone; one added there remakes the pages whose counts it
// changes; the last one removed takes its folder's page and renditions.
TEST_F(RecursiveRunTest, RemakesOnlyWhatChanged) {
  ASSERT_EQ(Run().status, 0);
  const auto first = Stamps();
  CliRun run = Run();
  EXPECT_EQ(Changed(first, Stamps()), std::vector<std::string>{});
  EXPECT_TRUE(Holds(run.err, ": 0 made, 9 kept, 0 removed;")) << run.err;

  SaveJpeg(Solid(64, 48, test::kBlue), top_ + "2023/trip/day2/d.jpg");
  const auto touched = Stamps();
  run = Run();
  EXPECT_EQ(Changed(touched, Stamps()),
            (std::vector<std::string>{"2023/trip/day2/DSC_thumbs/.lumenfold-thumbs",
                                      "2023/trip/day2/DSC_thumbs/d.jpg.1x.jpg",
                                      "2023/trip/day2/DSC_thumbs/d.jpg.jpg"}));

  Picture("2023/trip/day2/f.jpg");
  const auto added = Stamps();
  run = Run();
  EXPECT_TRUE(Holds(run.err, ": 4 made, 5 kept, 0 removed;")) << run.err;
  const std::vector<std::string> changed = Changed(added, Stamps());
  for (const char* page :
       {"DSC.htm", "2023/DSC.htm", "2023/trip/DSC.htm", "2023/trip/day2/DSC.htm"})
    EXPECT_NE(std::find(changed.begin(), changed.end(), page), changed.end()) << page;
  for (const std::string& path : changed)
    EXPECT_TRUE(path.find('/') == std::string::npos || path.starts_with("DSC_thumbs/") ||
                path.starts_with("2023/"))
        << path;
  EXPECT_TRUE(Holds(Page(""), "<b>2023</b><p class=\"cap\">5 photos</p>"));

  fs::remove(top_ + kJapanese + "/p.jpg");
  run = Run();
  EXPECT_TRUE(Holds(run.err, ": 1 made, 7 kept, 1 removed;")) << run.err;
  EXPECT_TRUE(fs::is_empty(top_ + kJapanese));
  EXPECT_FALSE(Holds(Page(""), kJapanese));
}

// Root's run acts as the tree's owner, and writes only into folders that
// are the owner's alone: one that others may write is left out.
TEST_F(RecursiveRunTest, RootWritesOnlyIntoTheOwnersOwnFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "a run of root's";
  chmod((top_ + "2023/trip").c_str(), 0777);
  CliSetup as_root;
  as_root.timeout = test::kHang;
  const CliRun run = test::RunCli({"--photos", "--recursive", "-y", top_}, as_root);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Holds(run.err, "left " + top_ +
                                 "2023/trip out of the albums: other users may "
                                 "write it: not written into"))
      << run.err;
  EXPECT_FALSE(fs::exists(top_ + "2023/trip/DSC.htm"));
  EXPECT_FALSE(fs::exists(top_ + "2023/trip/DSC_thumbs"));
  EXPECT_FALSE(fs::exists(top_ + "2023/trip/day2/DSC.htm"));
  struct stat st {};
  ASSERT_EQ(stat((top_ + "2023/DSC.htm").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user_.uid());
  EXPECT_FALSE(Holds(Page("2023/"), "trip/"));
}

TEST_F(RecursiveRunTest, RefusesWhatItCannotDo) {
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--recursive", top_}, "--recursive: needs --photos"},
      {{"--photos", "--recursive", "--list", top_}, "--recursive: cannot be used with --list"},
      {{"--photos", "--recursive", "-o", dir_ / "elsewhere.htm", top_},
       "--recursive writes each folder's page into that folder: --output must name a page in " +
           dir_ / "top, or be a bare name"},
  };
  for (const auto& c : cases) {
    const CliRun run = test::RunCli(c.args, setup_);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Holds(run.err, c.said)) << run.err;
  }
  EXPECT_FALSE(fs::exists(top_ + "DSC.htm"));
  // A bare name is every folder's page.
  const CliRun named = Run({"-o", "index.htm"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(fs::exists(top_ + "2023/trip/day2/index.htm"));
  EXPECT_TRUE(Holds(ReadFile(top_ + "index.htm"), "<a href=\"2023/index.htm\">"));
}

}  // namespace
}  // namespace lumenfold
