/*
 * Tests how a folder is scanned for page entries: the filter row picked by index, the wildcard
 * match that ignores letter case, and ScanFolder run over a real temporary folder through
 * PosixFileSystem. The fixture's Scan checks on every call that file_count equals the number of
 * names returned. The cases cover the order of names, which kinds of entry are kept, counts of
 * what a filter left out, and empty, missing or unreadable folders.
 */
#include "lumenfold/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "lumenfold/posix_file_system.h"
#include "support/temp_dir.h"
#include "names/wildcard.h"

namespace lumenfold {
namespace {

using test::TempDir;
using test::WriteFile;
using Names = std::vector<std::string>;

// Indexes 1 to 4 each pick their own row; 0 and 5, outside that range, both get the same row as
// index 1.
TEST(ScanFilter, RowsByFilterIndex) {
  const struct {
    int index;
    const char* label;
    std::vector<std::string_view> patterns;
  } cases[] = {
      {1, "*.jpg *.jpeg *.gif", {"*.jpg", "*.jpeg", "*.gif"}},
      {2, "*.jpg *.jpeg", {"*.jpg", "*.jpeg"}},
      {3, "*.gif", {"*.gif"}},
      {4, "*.*", {"*.*"}},
      {0, "*.jpg *.jpeg *.gif", {"*.jpg", "*.jpeg", "*.gif"}},
      {5, "*.jpg *.jpeg *.gif", {"*.jpg", "*.jpeg", "*.gif"}},
  };
  for (const auto& c : cases) {
    const ScanFilterRow& row = ScanFilterFor(c.index);
    EXPECT_EQ(row.label, c.label) << c.index;
    EXPECT_EQ(std::vector<std::string_view>(row.patterns.begin(), row.patterns.end()), c.patterns)
        << c.index;
  }
}

// Letter case is ignored on both sides, a star may match nothing (".jpg", "ab"), "*.*" matches
// even a name with no dot or the empty name, and brackets are plain bytes. The long run of a
// against many stars must come out false.
TEST(MatchesPattern, CaseStarsAndEveryName) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.jpg", "*.jpg", true},
      {"A.JPG", "*.jpg", true},
      {"a.Jpg", "*.jpg", true},
      {".jpg", "*.jpg", true},
      {"a.jpg.bak", "*.jpg", false},
      {"ajpg", "*.jpg", false},
      {"a.jpeg", "*.jpg", false},
      {"a.jpeg", "*.jpeg", true},
      {"x.y.jpeg", "*.JPEG", true},
      {"a.gif", "*.gif", true},
      {"README", "*.*", true},
      {"x.", "*.*", true},
      {"", "*.*", true},
      {"a.b", "a*b", true},
      {"ab", "a*b", true},
      {"a", "a*b", false},
      {"\xE9.jpg", "*.jpg", true},
      {"\xC9.JPG", "*.jpg", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
      {"[x].jpg", "[x]*", true},
      {"abc", "*", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

class ScanFolderTest : public ::testing::Test {
 protected:
  // Checks the count against the list on every scan, so each test below also proves that
  // file_count agrees with names.
  Names Scan(int filter_index) {
    ScanResult result = ScanFolder(dir_.folder(), filter_index, fs_);
    EXPECT_EQ(result.file_count, static_cast<std::int32_t>(result.names.size()));
    return result.names;
  }
  // Each name gets a one-byte file inside the temporary folder.
  void Touch(std::initializer_list<const char*> names) {
    for (const char* name : names) WriteFile(dir_ / name, "x");
  }
  TempDir dir_;
  PosixFileSystem fs_;
};

TEST_F(ScanFolderTest, EachFilterListsItsFilesInNaturalOrder) {
  // With filter 1, d.png, f.htm, g.bak and h are dropped; case is ignored in the order, so e.Gif
  // follows c.gif and the IMG_ names come after the lowercase letters, with IMG_2 before IMG_10.
  // Filter 4 keeps h though it has no dot.
  Touch({"d.png", "c.gif", "b.jpeg", "a.jpg", "IMG_10.JPG", "IMG_2.jpg", "e.Gif", "f.htm", "g.bak",
         "h"});
  EXPECT_EQ(Scan(1), (Names{"a.jpg", "b.jpeg", "c.gif", "e.Gif", "IMG_2.jpg", "IMG_10.JPG"}));
  EXPECT_EQ(Scan(2), (Names{"a.jpg", "b.jpeg", "IMG_2.jpg", "IMG_10.JPG"}));
  EXPECT_EQ(Scan(3), (Names{"c.gif", "e.Gif"}));
  EXPECT_EQ(Scan(4), (Names{"a.jpg", "b.jpeg", "c.gif", "d.png", "e.Gif", "f.htm", "g.bak", "h",
                            "IMG_2.jpg", "IMG_10.JPG"}));
}

// The photo scan lists the videos beside the photos; a scan without it
// counts what it left out by format, videos apart.
TEST_F(ScanFolderTest, ThePhotoScanListsVideosAndOthersCountThemLeftOut) {
  // Left out of the JPEG scan are b.MOV, c.mp4, d.M4V, e.heic and g.3gp, five in all, four of them
  // videos; f.mkv.txt and the hidden .h.mp4 are neither listed nor counted by either scan.
  Touch({"a.jpg", "b.MOV", "c.mp4", "d.M4V", "e.heic", "f.mkv.txt", "g.3gp", ".h.mp4"});
  const ScanResult photos = ScanFolder(dir_.folder(), PhotoScanFilter(), fs_);
  EXPECT_EQ(photos.names, (Names{"a.jpg", "b.MOV", "c.mp4", "d.M4V", "e.heic", "g.3gp"}));
  EXPECT_NE(PhotoScanFilter().label.find("*.jxl *.tif *.tiff *.mp4 *.m4v *.mov"),
            std::string_view::npos);
  const ScanResult jpeg =
      ScanFolder(dir_.folder(), ScanFilterFor(1), fs_, ScanCount::kPhotosLeftOut);
  EXPECT_EQ(jpeg.names, Names{"a.jpg"});
  EXPECT_EQ(jpeg.left_out.Total(), 5);
  EXPECT_EQ(jpeg.left_out.Videos(), 4);
  // One count per entry of kVideoFormats, in its order; together they make the four videos.
  const std::array<std::int32_t, kVideoFormats.size()> videos = {2, 1, 0, 0, 1};
  EXPECT_EQ(jpeg.left_out.videos_by_format, videos);
}

// Of all these entries only link.jpg and real.jpg come back: the folder, the links to a folder, to
// nothing or in a loop, the FIFO, the socket and the hidden name are all dropped.
TEST_F(ScanFolderTest, OnlyFilesAndLinksToFilesAreListed) {
  Touch({"real.jpg", ".hidden.jpg"});
  std::filesystem::create_directory(dir_ / "folder.jpg");
  std::filesystem::create_symlink("real.jpg", dir_ / "link.jpg");
  std::filesystem::create_symlink("folder.jpg", dir_ / "dirlink.jpg");
  std::filesystem::create_symlink("missing.jpg", dir_ / "dangling.jpg");
  std::filesystem::create_symlink("loop2.jpg", dir_ / "loop1.jpg");
  std::filesystem::create_symlink("loop1.jpg", dir_ / "loop2.jpg");
  ASSERT_EQ(mkfifo((dir_ / "fifo.jpg").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_ / "socket.jpg";
  // address is zeroed and copy() writes no terminator, so the path must leave at least one byte of
  // sun_path spare.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(Scan(4), (Names{"link.jpg", "real.jpg"}));
  close(sock);
}

TEST_F(ScanFolderTest, NothingFoundIsAnEmptyListWithoutError) {
  Touch({"notes.txt"});
  const ScanResult result = ScanFolder(dir_.folder(), 1, fs_);
  EXPECT_TRUE(result.names.empty());
  EXPECT_EQ(result.file_count, 0);
  EXPECT_TRUE(result.status.ok()) << result.status.ToString();
}

TEST_F(ScanFolderTest, AMissingFolderListsNothingAndSaysWhy) {
  const ScanResult result = ScanFolder(dir_ / "gone/", 4, fs_);
  EXPECT_TRUE(result.names.empty());
  EXPECT_EQ(result.file_count, 0);
  EXPECT_EQ(result.status.op(), Status::Op::kOpenFolder);
  EXPECT_EQ(result.status.error_number(), ENOENT);
}

TEST_F(ScanFolderTest, AnUnreadableFolderListsNothing) {
  Touch({"a.jpg"});
  chmod((dir_ / "").c_str(), 0);
  // The child runs as an unprivileged user, whom the zero mode actually stops; the mode is
  // restored before the check so the folder is usable again.
  const int status = test::RunInChild(
      [&] {
        const ScanResult result = ScanFolder(dir_.folder(), 4, fs_);
        return result.names.empty() && result.status.op() == Status::Op::kOpenFolder ? 0 : 1;
      },
      /*as_nobody=*/true);
  chmod((dir_ / "").c_str(), 0777);
  EXPECT_EQ(status, 0);
}

TEST_F(ScanFolderTest, EmptyFolderTextMeansTheCurrentFolder) {
  Touch({"here.gif"});
  const auto before = std::filesystem::current_path();
  // The working folder is put back right after the scan, before any check.
  std::filesystem::current_path(dir_.folder());
  const ScanResult result = ScanFolder("", 3, fs_);
  std::filesystem::current_path(before);
  EXPECT_EQ(result.names, Names{"here.gif"});
}

TEST_F(ScanFolderTest, NamesKeepTheirBytes) {
  // Spaces, '&', '#' and bytes that are no valid text survive unchanged; the name starting with a
  // high byte sorts last.
  Touch({"bad\xFF\xFE.jpg", "\xE8\xA1\xA8.jpg", "a b&c#1.jpg"});
  EXPECT_EQ(Scan(1), (Names{"a b&c#1.jpg", "bad\xFF\xFE.jpg", "\xE8\xA1\xA8.jpg"}));
}

}  // namespace
}  // namespace lumenfold
