#include "lumenfold/album_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumenfold/folder_scan.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/scan_filter.h"
#include "support/memory_file_system.h"

namespace lumenfold {
namespace {

// A picture's bytes are its date taken ("2024-05-01T10:00:00"), or
// anything else for a picture with none; its thumbnail says whose it is.
class DatingMaker final : public ThumbnailMaker {
 public:
  bool Make(InputFile& picture, const ThumbnailStyle&, std::string* bytes,
            PictureProblem*) override {
    *bytes = "thumb of " + ReadAll(picture);
    return true;
  }
  bool Inspect(InputFile& picture, PictureSet, PictureNote* note, PictureProblem*) override {
    *note = PictureNote();
    const std::string read = ReadAll(picture);
    if (read.size() == 19 && read[10] == 'T') note->date_taken = read;
    return true;
  }
  void EndThread() override {}
};

class TreeRecorder final : public AlbumReporter {
 public:
  void ScanFailed(const Status& status) override { unread.push_back(status.path()); }
  void TreeTooDeep(const std::string& folder) override { too_deep.push_back(folder); }
  void AlbumLeftOut(const Status& status) override { left_out.push_back(status.path()); }
  void TreeFinished(const TreeSummary& done) override { summary = done; }
  void Progress(std::size_t done, std::size_t total) override {
    progress.emplace_back(done, total);
  }
  bool StopRequested() override {
    return stop_after >= 0 && progress.size() > static_cast<std::size_t>(stop_after);
  }
  void Stopped(const RenditionCounts&) override { ++stopped; }
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  long stop_after = -1;  // Ask to stop once this many progress reports came.
  int stopped = 0;
  std::vector<std::string> unread;
  std::vector<std::string> too_deep;
  std::vector<std::string> left_out;
  TreeSummary summary;
};

class AlbumTreeTest : public ::testing::Test {
 protected:
  AlbumTreeTest() {
    fs_.AddFile("/t/top.jpg", "2024-05-03T09:00:00");
    fs_.AddFile("/t/2023/x.jpg", "no date");
    fs_.AddFile("/t/2023/trip/a.jpg", "2023-07-02T10:00:00");
    fs_.AddFile("/t/2023/trip/b.jpg", "2023-07-01T08:00:00");
    fs_.AddFile("/t/2023/trip/day2/c.jpg", "2023-07-04T12:00:00");
    fs_.AddFolder("/t/empty/");
    fs_.AddFolder("/t/only folders/");
    fs_.AddFolder("/t/only folders/none/");
    fs_.AddFile("/t/.hidden/h.jpg", "h");
    fs_.AddFile("/t/elsewhere.jpg.d/e.jpg", "e");
    fs_.AddLink("/t/link", "/t/2023/trip");
    // An earlier album's renditions, under another page's name.
    fs_.AddFile("/t/old_thumbs/.lumenfold-thumbs", "lumenfold thumbnails 1\n");
    fs_.AddFile("/t/old_thumbs/o.jpg", "o");
  }

  TreeSummary Run(AlbumOutcome expected = AlbumOutcome::kDone) {
    AlbumRequest request;
    request.folder = "/t/";
    request.page_path = "/t/DSC.htm";
    request.page.PhotoAlbum = true;
    request.page.Pictures = PictureSet::kPhotos;
    request.page.AlbumName = "t";
    request.page.Title = title_;
    request.page.SizeIndex = 3;
    request.scan = &PhotoScanFilter();
    request.renditions = true;
    request.ask = false;
    request.maker = [this](std::string*) { return &maker_; };
    reporter_ = TreeRecorder();
    reporter_.stop_after = stop_after_;
    EXPECT_EQ(BuildAlbumTree(request, fs_, reporter_), expected);
    return reporter_.summary;
  }

  void RemoveFile(const std::string& path) {
    std::unique_ptr<Folder> folder;
    ASSERT_TRUE(fs_.OpenFolder(std::string(FolderPart(path)), false, &folder).ok());
    ASSERT_TRUE(folder->Remove(std::string(BareName(path))).ok());
  }

  // The page's text, its lines ended by line feeds alone.
  std::string Page(const std::string& folder) {
    std::string page = fs_.Contents("/t/" + folder + "DSC.htm").value_or("");
    std::erase(page, '\r');
    return page;
  }

  // Every file under `folder`, hidden ones too, with its stamp.
  std::map<std::string, FileStamp> Stamps(const std::string& folder = "/t/") {
    std::map<std::string, FileStamp> stamps;
    for (const std::string& name : fs_.Names(folder)) {
      const PathInfo info = fs_.Info(folder + name);
      if (info.kind == FileKind::kDirectory) {
        stamps.merge(Stamps(folder + name + "/"));
      } else {
        stamps[folder + name] = info.stamp;
      }
    }
    return stamps;
  }

  MemoryFileSystem fs_;
  DatingMaker maker_;
  long stop_after_ = -1;
  std::string title_;
  TreeRecorder reporter_;
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A page in every folder that shows a picture, in it or below it; none
// through a link, in a hidden folder, in a folder of renditions, or in a
// folder with nothing to show.
TEST_F(AlbumTreeTest, WritesAPageInEveryFolderThatShowsPictures) {
  const TreeSummary summary = Run();
  for (const char* folder : {"", "2023/", "2023/trip/", "2023/trip/day2/", "elsewhere.jpg.d/"})
    EXPECT_TRUE(Holds(Page(folder), "<!DOCTYPE html>")) << folder;
  for (const char* folder : {"empty/", "only folders/", "only folders/none/", ".hidden/", "link/",
                             "old_thumbs/", "DSC_thumbs/"})
    EXPECT_EQ(fs_.Info("/t/" + std::string(folder) + "DSC.htm").kind, FileKind::kMissing) << folder;
  EXPECT_EQ(summary.made, 5u);
  EXPECT_EQ(summary.pictures, 6u);
  EXPECT_EQ(fs_.Info("/t/empty/DSC_thumbs").kind, FileKind::kMissing);
  EXPECT_EQ(fs_.locked_folders(), 0);
}

// A subalbum's cell: its page, its cover (the first picture in its order,
// else its first subalbum's), what it holds in all and when it was taken.
TEST_F(AlbumTreeTest, ShowsEachSubalbumWithItsCoverCountsAndDates) {
  Run();
  const std::string top = Page("");
  EXPECT_TRUE(Holds(top,
                    "<li class=\"sub\"><a href=\"2023/DSC.htm\"><img "
                    "src=\"2023/DSC_thumbs/x.jpg.1x.jpg\" srcset=\"2023/DSC_thumbs/x.jpg.1x.jpg "
                    "1x, 2023/DSC_thumbs/x.jpg.jpg 2x\" width=\"128\" height=\"96\" "
                    "alt=\"\"><b>2023</b><p class=\"cap\">4 photos</p><p "
                    "class=\"cap\">2023-07-01 \u2013 2023-07-04</p></a></li>"))
      << top;
  // Subalbums come first, in natural order, then the pictures.
  EXPECT_LT(top.find("2023/DSC.htm"), top.find("elsewhere.jpg.d/DSC.htm"));
  EXPECT_LT(top.find("elsewhere.jpg.d/DSC.htm"), top.find("top.jpg"));
  EXPECT_FALSE(Holds(top, "empty/"));
  EXPECT_FALSE(Holds(top, "link/"));
  EXPECT_FALSE(Holds(top, "<nav"));
  const std::string trip = Page("2023/trip/");
  EXPECT_TRUE(Holds(trip, "<a href=\"day2/DSC.htm\"><img src=\"day2/DSC_thumbs/c.jpg.1x.jpg\""));
  EXPECT_TRUE(Holds(trip, "<p class=\"cap\">1 photo</p><p class=\"cap\">2023-07-04</p>"));

  // A video counts beside the photos, up to the top.
  fs_.AddFile("/t/2023/trip/day2/clip.mp4", "2023-07-06T12:00:00");
  Run();
  EXPECT_TRUE(Holds(Page("2023/trip/"), "<b>day2</b><p class=\"cap\">1 photo \u00B7 1 video</p>"))
      << Page("2023/trip/");
  EXPECT_TRUE(Holds(Page(""), "<b>2023</b><p class=\"cap\">4 photos \u00B7 1 video</p>"));
  EXPECT_EQ(reporter_.summary.videos, 1u);

  // The cover a captions file names stands before the first picture.
  fs_.AddFile("/t/2023/trip/captions.txt", "#cover: b.jpg\n");
  Run();
  EXPECT_TRUE(Holds(Page("2023/"),
                    "<a href=\"trip/DSC.htm\"><img "
                    "src=\"trip/DSC_thumbs/b.jpg.1x.jpg\""));
}

TEST_F(AlbumTreeTest, LinksEachPageToTheAlbumsAboveIt) {
  Run();
  EXPECT_TRUE(Holds(Page("2023/trip/day2/"),
                    "<nav class=\"crumbs\" aria-label=\"Albums\">\n<ol>\n"
                    "<li><a href=\"../../../DSC.htm\">t</a></li>\n"
                    "<li><a href=\"../../DSC.htm\">2023</a></li>\n"
                    "<li><a href=\"../DSC.htm\">trip</a></li>\n"
                    "<li aria-current=\"page\">day2</li>\n</ol>\n</nav>\n"));

  // A typed title names the whole library: the top page and the first step
  // of the way down, in words; each page below is titled after its folder.
  title_ = "Our <i>photos</i>";
  Run();
  EXPECT_TRUE(Holds(Page(""), "<h1>Our <i>photos</i></h1>"));
  EXPECT_TRUE(
      Holds(Page("2023/trip/day2/"), "<li><a href=\"../../../DSC.htm\">Our photos</a></li>\n"));
  EXPECT_TRUE(Holds(Page("2023/trip/day2/"), "<title>day2</title>"));
  EXPECT_TRUE(Holds(Page("2023/trip/day2/"), "<h1>day2</h1>"));
}

// A rerun with nothing changed writes nothing; a change deep down remakes
// that folder's page and those above it whose figures it changes, and
// nothing else.
TEST_F(AlbumTreeTest, RemakesOnlyWhatAChangeDeepDownChanges) {
  Run();
  const std::map<std::string, FileStamp> first = Stamps();
  const TreeSummary again = Run();
  EXPECT_EQ(Stamps(), first);
  EXPECT_EQ(again.made, 0u);
  EXPECT_EQ(again.kept, 5u);

  fs_.AddFile("/t/2023/trip/day2/d.jpg", "2023-07-05T12:00:00");
  const TreeSummary changed = Run();
  EXPECT_EQ(changed.made, 4u);
  EXPECT_EQ(changed.kept, 1u);
  // Besides the new picture and its renditions, its neighbour's view page
  // changes, as it now leads on to it.
  std::vector<std::string> differ;
  const std::map<std::string, FileStamp> now = Stamps();
  for (const auto& [path, stamp] : now) {
    const auto before = first.find(path);
    if (before == first.end() || before->second != stamp) differ.push_back(path);
  }
  EXPECT_EQ(differ, (std::vector<std::string>{
                        "/t/2023/DSC.htm",
                        "/t/2023/DSC_thumbs/.lumenfold-thumbs",
                        "/t/2023/trip/DSC.htm",
                        "/t/2023/trip/DSC_thumbs/.lumenfold-thumbs",
                        "/t/2023/trip/day2/DSC.htm",
                        "/t/2023/trip/day2/DSC_thumbs/.lumenfold-thumbs",
                        "/t/2023/trip/day2/DSC_thumbs/c.jpg.html",
                        "/t/2023/trip/day2/DSC_thumbs/d.jpg.1x.jpg",
                        "/t/2023/trip/day2/DSC_thumbs/d.jpg.html",
                        "/t/2023/trip/day2/DSC_thumbs/d.jpg.jpg",
                        "/t/2023/trip/day2/d.jpg",
                        "/t/DSC.htm",
                        "/t/DSC_thumbs/.lumenfold-thumbs",
                    }));
  EXPECT_TRUE(Holds(Page(""), "2023-07-01 \u2013 2023-07-05"));
}

// A folder that shows nothing any more loses what the program made there,
// and only that; its parent's page no longer shows it.
TEST_F(AlbumTreeTest, RemovesWhatItMadeInAFolderThatShowsNothing) {
  Run();
  fs_.AddFile("/t/2023/trip/day2/DSC_thumbs/mine.txt", "a person's file");
  fs_.AddFile("/t/elsewhere.jpg.d/notes.txt", "kept");
  RemoveFile("/t/2023/trip/day2/c.jpg");
  RemoveFile("/t/elsewhere.jpg.d/e.jpg");
  const TreeSummary summary = Run();
  EXPECT_EQ(summary.removed, 2u);
  EXPECT_EQ(fs_.Names("/t/2023/trip/day2/"), std::vector<std::string>{"DSC_thumbs"});
  EXPECT_EQ(fs_.Names("/t/2023/trip/day2/DSC_thumbs/"), std::vector<std::string>{"mine.txt"});
  EXPECT_EQ(fs_.Names("/t/elsewhere.jpg.d/"), std::vector<std::string>{"notes.txt"});
  EXPECT_FALSE(Holds(Page("2023/trip/"), "day2"));
  EXPECT_FALSE(Holds(Page(""), "elsewhere"));

  // A page a person put in place of the program's is theirs.
  fs_.AddFile("/t/2023/trip/day2/c.jpg", "c");
  Run();
  fs_.AddFile("/t/2023/trip/day2/DSC.htm", "a person's page");
  RemoveFile("/t/2023/trip/day2/c.jpg");
  EXPECT_EQ(Run().removed, 0u);
  EXPECT_EQ(Page("2023/trip/day2/"), "a person's page");
}

// A folder that cannot be read is told of once and left out; the rest is
// made. One past the depth limit is told of once.
TEST_F(AlbumTreeTest, LeavesOutWhatItCannotReadOrReach) {
  fs_.faults.step = [](Status::Op op, const std::string& path) {
    return op == Status::Op::kOpenFolder && path == "/t/2023/trip/" ? EACCES : 0;
  };
  Run();
  EXPECT_EQ(reporter_.unread, std::vector<std::string>{"/t/2023/trip/"});
  EXPECT_FALSE(Holds(Page("2023/"), "trip"));
  EXPECT_TRUE(Holds(Page(""), "<b>2023</b><p class=\"cap\">1 photo</p>"));
  EXPECT_TRUE(Holds(Page(""), "elsewhere.jpg.d/DSC.htm"));

  // The folder `depth` levels below the top, in a chain of them.
  const auto at_depth = [](int depth) {
    std::string path = "/t/deep/";
    for (int level = 1; level < depth; ++level) path += "d/";
    return path;
  };
  fs_.faults.step = nullptr;
  for (int depth = 1; depth <= kTreeDepthLimit + 2; ++depth) fs_.AddFolder(at_depth(depth));
  fs_.AddFile(at_depth(kTreeDepthLimit) + "z.jpg", "z");
  fs_.AddFile(at_depth(kTreeDepthLimit + 1) + "z.jpg", "z");
  fs_.AddFile(at_depth(kTreeDepthLimit + 2) + "z.jpg", "z");
  Run();
  EXPECT_EQ(reporter_.too_deep, std::vector<std::string>{at_depth(kTreeDepthLimit)});
  EXPECT_EQ(fs_.Info(at_depth(kTreeDepthLimit) + "DSC.htm").kind, FileKind::kFile);
  EXPECT_EQ(fs_.Info(at_depth(kTreeDepthLimit + 1) + "DSC.htm").kind, FileKind::kMissing);
  EXPECT_TRUE(Holds(Page("deep/"), "<p class=\"cap\">1 photo</p>"));
}

// The progress line counts the whole tree once, never starting over; a
// stop asked for part way ends the whole tree, its last folder's page
// unwritten.
TEST_F(AlbumTreeTest, TellsProgressOverTheTreeAndStopsIt) {
  Run();
  const auto& progress = reporter_.progress;
  ASSERT_FALSE(progress.empty());
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].second, 6u);
    EXPECT_LE(progress[i].first, 6u);
    if (i > 0) {
      EXPECT_GE(progress[i].first, progress[i - 1].first);
    }
  }
  EXPECT_EQ(progress.back().first, 6u);

  MemoryFileSystem fresh;
  fs_ = fresh;
  fs_.AddFile("/t/top.jpg", "t");
  fs_.AddFile("/t/a/a.jpg", "a");
  fs_.AddFile("/t/b/b.jpg", "b");
  stop_after_ = 1;
  Run(AlbumOutcome::kStopped);
  EXPECT_EQ(reporter_.stopped, 1);
  EXPECT_EQ(fs_.Info("/t/DSC.htm").kind, FileKind::kMissing);
  EXPECT_EQ(fs_.Info("/t/b/DSC.htm").kind, FileKind::kMissing);
  EXPECT_EQ(fs_.locked_folders(), 0);
}

}  // namespace
}  // namespace lumenfold
