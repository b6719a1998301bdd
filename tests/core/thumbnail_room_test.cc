// The thumbnails' plan, record and room, on a file system in memory that
// fails on demand; the pixels come from a stand-in maker.
#include "lumenfold/thumbnail_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "lumenfold/thumbnail_style.h"
#include "renditions/thumbnail_plan.h"
#include "renditions/thumbnail_record.h"
#include "support/memory_file_system.h"

namespace lumenfold {
namespace {

TEST(ThumbnailStyle, BoxColourAndFormatFollowThePage) {
  PageRequest page;
  page.SizeIndex = 1;
  page.ColourIndex = 1;  // #D0FFFF
  ThumbnailStyle style = StyleFor(page);
  EXPECT_EQ(style.width, 512);
  EXPECT_EQ(style.height, 384);
  EXPECT_EQ(style.background, (std::array<double, 3>{208, 255, 255}));
  EXPECT_EQ(style.Suffix(), ".jpg");
  page.Wallpaper = "paper.gif";
  page.SizeIndex = 9;  // Falls back to four a row.
  style = StyleFor(page);
  EXPECT_EQ(style.width, 256);
  EXPECT_EQ(style.height, 192);
  EXPECT_EQ(style.Suffix(), ".webp");
}

// Two pages of one folder never share a thumbnail folder.
TEST(ThumbnailStyle, FolderAndFileNames) {
  const struct {
    const char* page;
    const char* folder;
  } folders[] = {{"/p/DSC.htm", "DSC_thumbs"},
                 {"/p/DSC.html", "DSC_thumbs_html"},
                 {"DSC.html.htm", "DSC.html_thumbs"},
                 {"DSC_thumbs_html.htm", "DSC_thumbs_html_thumbs"},
                 {"my.album.html", "my.album_thumbs_html"}};
  for (const auto& c : folders) EXPECT_EQ(ThumbnailFolderName(c.page), c.folder) << c.page;
  const ThumbnailStyle style;
  EXPECT_EQ(RenditionFileName("IMG_1.JPG", style.Suffix()), "IMG_1.JPG.jpg");
  // Too long for a file name with the suffix, or hidden like the record:
  // a name from the hash, different for different pictures.
  const std::string a = RenditionFileName(std::string(250, 'a') + ".jpg", style.Suffix());
  const std::string b = RenditionFileName(std::string(250, 'b') + ".jpg", style.Suffix());
  EXPECT_LT(a.size(), 30U);
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsThumbnailFileName(a));
  EXPECT_TRUE(IsThumbnailFileName(RenditionFileName(".x.jpg", style.Suffix())));
  // A video's web copy is told by its name, and made by a recipe of its own.
  const ThumbnailStyle web = WebCopyStyleFor(PageRequest());
  EXPECT_EQ(RenditionFileName("IMG_1.MOV", web.Suffix()), "IMG_1.MOV.web.mp4");
  EXPECT_EQ(RenditionKindOf("IMG_1.MOV.web.mp4"), RenditionKind::kWebCopy);
  EXPECT_EQ(RenditionKindOf("IMG_1.MOV.jpg"), RenditionKind::kThumbnail);
  EXPECT_EQ(web.Recipe(), "v1 web 1920 mp4");
}

TEST(ThumbnailRecord, FieldsSurviveAnyByte) {
  std::string every;
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string escaped = EscapeField(every);
  EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos);
  EXPECT_EQ(UnescapeField(escaped), every);
  const ThumbnailRecord record = {{"a\tb\n.jpg", "v1 1 2"}, {"%41.jpg", "-"}};
  std::size_t ignored = 9;
  EXPECT_EQ(ParseThumbnailRecord(ThumbnailRecordText(record), &ignored), record);
  EXPECT_EQ(ignored, 0U);
}

// Only bare, visible names of the folder itself are the record's: an
// entry that leads elsewhere, or to the record or a temporary file, is not.
TEST(ThumbnailRecord, EntriesThatNameNoFileOfTheFolderAreIgnored) {
  const std::string text =
      "lumenfold thumbnails 1\n"
      "good.jpg.jpg\tv1\n"
      "../../../etc/passwd\tv1\n"
      "/etc/passwd\tv1\n"
      "sub/x.jpg\tv1\n"
      "..\tv1\n"
      ".lumenfold-thumbs\tv1\n"
      ".lumenfold-1-2.tmp\tv1\n"
      "%2E%2E%2Fx\tv1\n"
      "a%00b\tv1\n"
      "\tv1\n"
      "no tab\n" +
      std::string(300, 'x') + "\tv1\n";
  std::size_t ignored = 0;
  const ThumbnailRecord record = ParseThumbnailRecord(text, &ignored);
  EXPECT_EQ(record, (ThumbnailRecord{{"good.jpg.jpg", "v1"}}));
  EXPECT_EQ(ignored, 11U);
  EXPECT_TRUE(ParseThumbnailRecord("not a record\nx.jpg\tv1\n", &ignored).empty());
}

// What was read of the pictures survives the record whatever its bytes,
// and a note that is not whole is no note.
TEST(ThumbnailRecord, NotesSurviveAnyByteAndForgedOnesAreIgnored) {
  std::string every;
  for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
  const ThumbnailRecord files = {{"a.jpg.jpg", "v1 1 2"}};
  const RecordedNotes notes = {
      {"a\tb\n.jpg", {"n1 5 6 7 8", {3000, 2000, every, "2024-05-01T10:00:00+02:00"}}},
      {"c.heic", {"n1 1 2 3 4", {0, 0, "", ""}}},
      {"IMG_1.MOV", {"n1 1 2 3 5", {1080, 1920, "", "2024-05-01T10:00:00Z", 3909000, true}}},
      {"d.mp4", {"n1 1 2 3 6", {640, 480, "", "", 2000, false}}},
  };
  std::size_t ignored = 9;
  RecordedNotes read;
  EXPECT_EQ(ParseThumbnailRecord(ThumbnailRecordText(files, notes), &ignored, &read), files);
  EXPECT_EQ(read, notes);
  EXPECT_EQ(ignored, 0U);

  const std::string forged =
      "lumenfold thumbnails 1\n"
      "\ta.jpg\tn1\t-1\t2\t\t\n"         // A negative size.
      "\ta.jpg\tn1\t1x\t2\t\t\n"         // Not a number.
      "\ta.jpg\tn1\t1\t2\t\n"            // A field short.
      "\t\tn1\t1\t2\t\t\n"               // No picture.
      "\ta.jpg\tn1\t1\t2\t\t\textra\n"   // A field too many.
      "\ta.mp4\tn1\t1\t2\t\t\t-5\t0\n"   // A video's length below zero.
      "\ta.mp4\tn1\t1\t2\t\t\t5\tyes\n"  // Its copy neither 0 nor 1.
      "\ta.mp4\tn1\t1\t2\t\t\t5\t1\tx\n";
  read.clear();
  EXPECT_TRUE(ParseThumbnailRecord(forged, &ignored, &read).empty());
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(ignored, 8U);
  // A picture's note is written as older programs wrote, and read it.
  EXPECT_NE(ThumbnailRecordText({}, notes).find("\tc.heic\tn1 1 2 3 4\t0\t0\t\t\n"),
            std::string::npos);
}

// A record that would be larger than its reader takes leaves out lines,
// the least worth first, and is then read back whole.
TEST(ThumbnailRecord, ATextTooLargeLeavesOutTheLeastWorthFirst) {
  const ThumbnailRecord record = {{"own.jpg", "s"}, {"gone.jpg", "s"}, {"other.jpg", "s"}};
  const RecordedNotes notes = {{"p.jpg", {"n1", {1, 2, "", ""}}}};
  const std::map<std::string, RecordWorth> worth = {{"own.jpg", RecordWorth::kOwn},
                                                    {"gone.jpg", RecordWorth::kNothing},
                                                    {"other.jpg", RecordWorth::kLittle}};
  const std::size_t whole = ThumbnailRecordText(record, notes).size();
  const std::size_t header = std::string("lumenfold thumbnails 1\n").size();
  const struct {
    std::size_t limit;
    std::vector<std::string> kept;
    bool note_kept;
  } cases[] = {
      {whole, {"gone.jpg", "other.jpg", "own.jpg"}, true},
      {whole - 1, {"other.jpg", "own.jpg"}, true},
      {whole - 12, {"own.jpg"}, true},
      {whole - 24, {"own.jpg"}, false},
      {header + 9, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    std::size_t left_out = 0;
    const std::string text = FittedRecordText(
        record, notes, c.limit, [&](const std::string& file) { return worth.at(file); }, &left_out);
    EXPECT_LE(text.size(), c.limit);
    std::size_t ignored = 0;
    RecordedNotes read;
    std::vector<std::string> kept;
    for (const auto& [file, stamp] : ParseThumbnailRecord(text, &ignored, &read))
      kept.push_back(file);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(read.size(), c.note_kept ? 1U : 0U);
    EXPECT_EQ(left_out, 4 - kept.size() - read.size());
  }
}

PathInfo FileWith(std::uint64_t inode) {
  PathInfo info;
  info.kind = FileKind::kFile;
  info.stamp.inode = inode;
  return info;
}

TEST(ThumbnailPlan, EachPictureGetsOneStep) {
  const PathInfo picture = FileWith(7);
  const std::string stamp = ThumbnailStamp("r", picture.stamp);
  const PathInfo there = FileWith(1);
  PathInfo other;
  other.kind = FileKind::kOther;
  const ThumbnailRecord record = {
      {"kept", stamp}, {"old", "r 0 0 0 0"}, {"pending", "-"}, {"gone", stamp}};
  const struct {
    const char* file;
    PathInfo picture;
    PathInfo thumbnail;
    ThumbnailAction action;
  } cases[] = {
      {"kept", picture, there, ThumbnailAction::kKeep},
      {"old", picture, there, ThumbnailAction::kMake},
      {"pending", picture, there, ThumbnailAction::kMake},
      {"gone", picture, {}, ThumbnailAction::kMake},  // Recorded, but removed since.
      {"new", picture, {}, ThumbnailAction::kMake},
      {"theirs", picture, there, ThumbnailAction::kNotOurs},
      {"fifo", picture, other, ThumbnailAction::kNotOurs},
      {"kept", picture, there, ThumbnailAction::kTwice},  // A second entry, same file.
      {"nopic", {}, {}, ThumbnailAction::kNoPicture},
      {"special", other, {}, ThumbnailAction::kNoPicture},
  };
  std::vector<PictureFacts> facts;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    facts.push_back(
        {i, RenditionKind::kThumbnail, cases[i].file, "r", cases[i].picture, cases[i].thumbnail});
  const std::vector<ThumbnailStep> steps = PlanThumbnails(facts, record);
  ASSERT_EQ(steps.size(), std::size(cases));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].action, cases[i].action) << cases[i].file << " #" << i;
    EXPECT_EQ(steps[i].entry, i);
  }
}

TEST(ThumbnailStamp, AnyChangeOfThePictureChangesIt) {
  const FileStamp base{100, 5, 1000, 2000};
  const std::string stamp = ThumbnailStamp("r", base);
  for (FileStamp changed : {FileStamp{101, 5, 1000, 2000}, FileStamp{100, 6, 1000, 2000},
                            FileStamp{100, 5, 1001, 2000}, FileStamp{100, 5, 1000, 2001}})
    EXPECT_NE(ThumbnailStamp("r", changed), stamp);
  EXPECT_NE(ThumbnailStamp("r2", base), stamp);
}

// Thumbnail (or view copy) bytes made from the picture's, so that a test
// can tell whose they are; a picture that says "broken" cannot be decoded.
// `while_making`, if set, is called with the picture's bytes as each is made.
class FakeMaker final : public ThumbnailMaker {
 public:
  bool Make(InputFile& picture, const ThumbnailStyle& style, std::string* bytes,
            PictureProblem* problem) override {
    ++made;
    const std::string read = ReadAll(picture);
    if (while_making) while_making(read);
    if (read == "broken") {
      problem->detail = "broken";
      return false;
    }
    *bytes = (style.boxed ? "thumb of " : "view of ") + read;
    return true;
  }
  void EndThread() override {}
  // A picture's bytes "3000x2000 caption" tell its size and caption;
  // "broken" is no picture.
  bool Inspect(InputFile& picture, PictureSet /*reads*/, PictureNote* note,
               PictureProblem* problem) override {
    ++inspected;
    const std::string read = ReadAll(picture);
    if (read == "broken") {
      problem->detail = "broken";
      return false;
    }
    *note = PictureNote();
    // A video's: "video 1920x1080 2000", its length in milliseconds, and
    // "hevc" after it where browsers cannot play it.
    if (read.starts_with("video ")) {
      long long duration = 0;
      std::sscanf(read.c_str(), "video %dx%d %lld", &note->width, &note->height, &duration);
      note->duration_ms = duration;
      note->needs_web_copy = read.find(" hevc") != std::string::npos;
      return true;
    }
    std::sscanf(read.c_str(), "%dx%d", &note->width, &note->height);
    if (const std::size_t blank = read.find(' '); blank != std::string::npos)
      note->caption = read.substr(blank + 1);
    return true;
  }
  // "web of " and the video's bytes; a video that says "nocopy" gets none.
  bool MakeWebCopy(InputFile& video, const PictureNote& note, NewFile& copy,
                   PictureProblem* problem) override {
    ++web_copies;
    const std::string read = ReadAll(video);
    if (!note.needs_web_copy || read.find("nocopy") != std::string::npos) {
      problem->detail = "no copy";
      return false;
    }
    return copy.Append("web of " + read).ok();
  }
  bool MakeSeveral(InputFile& picture, const std::vector<ThumbnailStyle>& styles,
                   std::vector<std::string>* bytes, PictureProblem* problem) override {
    ++readings;
    return ThumbnailMaker::MakeSeveral(picture, styles, bytes, problem);
  }
  int made = 0;
  int readings = 0;  // Of pictures for several renditions at once.
  int inspected = 0;
  int web_copies = 0;  // Begun.
  std::function<void(const std::string& picture)> while_making;
};

class Recorder final : public AlbumReporter {
 public:
  void Notice(const RenditionNotice& notice) override { notices.push_back(notice.kind); }
  void Progress(std::size_t, std::size_t) override {}
  void ProgressEnd() override {}
  bool StopRequested() override { return stop; }
  void WaitingForOtherRun(const std::string& folder, std::chrono::milliseconds) override {
    waited_for.push_back(folder);
  }
  void GaveUpWaiting(const Status& status) override { gave_up.push_back(status.path()); }
  std::vector<RenditionNotice::Kind> notices;
  std::vector<std::string> waited_for;
  std::vector<std::string> gave_up;
  bool stop = false;
};

RenditionCounts Counts(RenditionTally thumbnails, RenditionTally views) {
  RenditionCounts counts;
  counts[RenditionKind::kThumbnail] = thumbnails;
  counts[RenditionKind::kViewCopy] = views;
  return counts;
}

class ThumbnailRoomTest : public ::testing::Test {
 protected:
  ThumbnailRoomTest() {
    fs_.AddFile("/p/a.jpg", "A");
    fs_.AddFile("/p/b.jpg", "B");
    fs_.AddFile("/p/c.gif", "C");
    page_.Names = {"a.jpg", "b.jpg", "c.gif"};
    page_.FileCount = 3;
    page_.OutputName = "DSC.htm";
    page_.SizeIndex = 2;
  }

  // One run as the command line makes it, with the page put in place when
  // `page_written`.
  bool Run(bool page_written = true, unsigned threads = 2) {
    ThumbnailRoom room(
        fs_, "/p/", "/p/DSC.htm", reporter_, [this](std::string*) { return &maker_; }, threads,
        lock_wait_);
    entries_ = ListEntries(page_);
    const bool finished = room.Prepare(page_, entries_);
    if (finished && page_written) room.RemoveStale();
    counts_ = room.counts();
    busy_ = room.busy();
    return finished;
  }

  // Every thumbnail the page names is there, whole, made from its picture.
  void ExpectPageShowsWholeThumbnails() {
    for (const PageEntry& entry : entries_) {
      if (entry.image.empty()) continue;
      EXPECT_EQ(fs_.Contents("/p/" + entry.image),
                "thumb of " + *fs_.Contents("/p/" + std::string(entry.name)))
          << entry.image;
    }
    EXPECT_EQ(fs_.open_files(), 0);
  }

  // What each entry's IMG SRC, or its link, names instead of the picture.
  std::vector<std::string> Images() const {
    std::vector<std::string> images;
    for (const PageEntry& entry : entries_) images.push_back(entry.image);
    return images;
  }
  std::vector<std::string> Links() const {
    std::vector<std::string> links;
    for (const PageEntry& entry : entries_) links.push_back(entry.link);
    return links;
  }

  ThumbnailRecord RecordInFolder() {
    std::size_t ignored = 0;
    return ParseThumbnailRecord(fs_.Contents("/p/DSC_thumbs/.lumenfold-thumbs").value_or(""),
                                &ignored);
  }

  MemoryFileSystem fs_;
  FakeMaker maker_;
  Recorder reporter_;
  PageRequest page_;
  PageEntries entries_;     // Of the last run.
  RenditionCounts counts_;  // Of the last run.
  bool busy_ = false;       // Of the last run.
  std::chrono::milliseconds lock_wait_ = kDefaultLockWait;
};

// Each run's counts tell what it did, not what earlier runs did: what could
// not be made, or was removed by no one, counts nowhere.
TEST_F(ThumbnailRoomTest, CountsWhatEachRunMadeKeptAndRemoved) {
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&, PageRequest&)> change;
    bool page_written;
    RenditionTally counts;  // Of the thumbnails.
  } runs[] = {
      {"first", [](MemoryFileSystem&, PageRequest&) {}, true, {3, 0, 0}},
      {"again", [](MemoryFileSystem&, PageRequest&) {}, true, {0, 3, 0}},
      {"b changed, c off the page, page kept",
       [](MemoryFileSystem& fs, PageRequest& page) {
         fs.AddFile("/p/b.jpg", "B2");
         page.Names = {"a.jpg", "b.jpg"};
         page.FileCount = 2;
       },
       false,
       {1, 1, 0}},
      {"page written", [](MemoryFileSystem&, PageRequest&) {}, true, {0, 2, 1}},
      {"a broken, d new",
       [](MemoryFileSystem& fs, PageRequest& page) {
         fs.AddFile("/p/a.jpg", "broken");
         fs.AddFile("/p/d.jpg", "D");
         page.Names = {"a.jpg", "b.jpg", "d.jpg"};
         page.FileCount = 3;
       },
       true,
       {1, 1, 1}},
  };
  for (const auto& run : runs) {
    run.change(fs_, page_);
    ASSERT_TRUE(Run(run.page_written)) << run.what;
    EXPECT_EQ(counts_[RenditionKind::kThumbnail], run.counts) << run.what;
  }
}

TEST_F(ThumbnailRoomTest, MakesOnlyWhatChangedAndRemovesOnlyItsOwn) {
  ASSERT_TRUE(Run());
  EXPECT_EQ(maker_.made, 3);
  EXPECT_EQ(Images(), (std::vector<std::string>{"DSC_thumbs/a.jpg.jpg", "DSC_thumbs/b.jpg.jpg",
                                                "DSC_thumbs/c.gif.jpg"}));
  ExpectPageShowsWholeThumbnails();
  EXPECT_EQ(RecordInFolder().size(), 3U);
  EXPECT_TRUE(reporter_.notices.empty());
  EXPECT_EQ(fs_.locked_folders(), 0);

  ASSERT_TRUE(Run());
  EXPECT_EQ(maker_.made, 3) << "nothing changed, nothing made";

  fs_.AddFile("/p/b.jpg", "B2");  // Same name, another file.
  fs_.AddFile("/p/DSC_thumbs/mine.txt", "the user's");
  page_.Names = {"a.jpg", "b.jpg"};
  page_.FileCount = 2;
  ASSERT_TRUE(Run());
  EXPECT_EQ(maker_.made, 4);
  ExpectPageShowsWholeThumbnails();
  EXPECT_FALSE(fs_.Contents("/p/DSC_thumbs/c.gif.jpg"));
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/mine.txt"), "the user's");
}

// A picture browsers do not display is linked through its view copy, made,
// kept and removed with its thumbnail; one that cannot be decoded is told
// of once and keeps its own link.
TEST_F(ThumbnailRoomTest, PhotosBrowsersDoNotShowAreLinkedThroughTheirViewCopies) {
  fs_.AddFile("/p/h.heic", "H");
  fs_.AddFile("/p/t.TIF", "T");
  fs_.AddFile("/p/x.heic", "broken");
  page_.Names = {"a.jpg", "h.heic", "t.TIF", "x.heic"};
  page_.FileCount = 4;
  page_.Pictures = PictureSet::kPhotos;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Links(), (std::vector<std::string>{"", "DSC_thumbs/h.heic.view.jpg",
                                               "DSC_thumbs/t.TIF.view.jpg", ""}));
  EXPECT_EQ(Images()[3], "");
  ExpectPageShowsWholeThumbnails();
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/h.heic.view.jpg"), "view of H");
  EXPECT_EQ(reporter_.notices,
            std::vector<RenditionNotice::Kind>{RenditionNotice::Kind::kCannotDecode});
  EXPECT_EQ(counts_, Counts({3, 0, 0}, {2, 0, 0}));

  fs_.AddFile("/p/h.heic", "H2");
  ASSERT_TRUE(Run());
  EXPECT_EQ(counts_, Counts({1, 2, 0}, {1, 1, 0}));
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/h.heic.view.jpg"), "view of H2");

  page_.Names = {"a.jpg", "t.TIF", "x.heic"};
  page_.FileCount = 3;
  ASSERT_TRUE(Run());
  EXPECT_EQ(counts_, Counts({0, 2, 1}, {0, 1, 1}));
  EXPECT_FALSE(fs_.Contents("/p/DSC_thumbs/h.heic.jpg"));
  EXPECT_FALSE(fs_.Contents("/p/DSC_thumbs/h.heic.view.jpg"));
}

TEST_F(ThumbnailRoomTest, WhatTheProgramDidNotMakeIsLeftAlone) {
  fs_.AddFile("/p/DSC_thumbs/a.jpg.jpg", "the user's own");
  fs_.AddSpecial("/p/DSC_thumbs/b.jpg.jpg");
  fs_.AddFile("/p/DSC_thumbs/.lumenfold-thumbs",
              "lumenfold thumbnails 1\n../a.jpg\t-\n/p/c.gif\t-\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/a.jpg.jpg"), "the user's own");
  EXPECT_EQ(fs_.Info("/p/DSC_thumbs/b.jpg.jpg").kind, FileKind::kOther);
  EXPECT_EQ(fs_.Contents("/p/a.jpg"), "A");
  EXPECT_EQ(fs_.Contents("/p/c.gif"), "C");
  EXPECT_EQ(Images(), (std::vector<std::string>{"", "", "DSC_thumbs/c.gif.jpg"}));
  using Kind = RenditionNotice::Kind;
  EXPECT_EQ(reporter_.notices,
            (std::vector<Kind>{Kind::kRecordEntries, Kind::kNotOurs, Kind::kNotOurs}));
}

TEST_F(ThumbnailRoomTest, AFolderOrRecordThatIsNoneIsNotUsed) {
  fs_.AddLink("/p/DSC_thumbs", "/elsewhere");
  fs_.AddFolder("/elsewhere");
  ASSERT_TRUE(Run());
  EXPECT_EQ(fs_.Names("/elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(Images(), std::vector<std::string>(3));
  EXPECT_EQ(reporter_.notices,
            std::vector<RenditionNotice::Kind>{RenditionNotice::Kind::kNoFolder});
}

TEST_F(ThumbnailRoomTest, PicturesThatAreNoneGetNoThumbnail) {
  fs_.AddSpecial("/p/a.jpg");  // A FIFO.
  fs_.AddLink("/p/b.jpg", "/nowhere");
  fs_.AddFile("/p/c.gif", "broken");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Images(), std::vector<std::string>(3));
  using Kind = RenditionNotice::Kind;
  EXPECT_EQ(reporter_.notices,
            (std::vector<Kind>{Kind::kNoPicture, Kind::kNoPicture, Kind::kCannotDecode}));
  EXPECT_TRUE(RecordInFolder().empty() || RecordInFolder().count("c.gif.jpg") == 0);
}

// Whatever step fails, the page names only thumbnails that are there, whole
// and made from its pictures; no new file is left open; the next run, with
// the fault gone, catches up.
TEST_F(ThumbnailRoomTest, EachFailingStepLeavesAPageThatShowsWhatItNames) {
  const struct {
    Status::Op op;
    const char* path;  // Where it fails; "" for everywhere.
  } faults[] = {
      {Status::Op::kMakeFolder, ""},
      {Status::Op::kOpenFolder, ""},
      {Status::Op::kLock, ""},
      {Status::Op::kRead, ""},
      {Status::Op::kOpen, "/p/b.jpg"},
      {Status::Op::kCreate, "/p/DSC_thumbs/b.jpg.jpg"},
      {Status::Op::kWrite, "/p/DSC_thumbs/b.jpg.jpg"},
      {Status::Op::kRename, "/p/DSC_thumbs/b.jpg.jpg"},
      {Status::Op::kCreate, "/p/DSC_thumbs/.lumenfold-thumbs"},
      {Status::Op::kWrite, ""},
      {Status::Op::kRename, ""},
      {Status::Op::kRemove, ""},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(Status::Failed(fault.op, fault.path, "").ToString());
    MemoryFileSystem fresh;
    fs_ = fresh;
    fs_.AddFile("/p/a.jpg", "A");
    fs_.AddFile("/p/b.jpg", "B");
    fs_.AddFile("/p/c.gif", "C");
    ASSERT_TRUE(Run());  // A first run, all well: the folder and record exist.
    fs_.AddFile("/p/a.jpg", "A2");
    fs_.AddFile("/p/b.jpg", "B2");
    page_.Names = {"a.jpg", "b.jpg"};
    page_.FileCount = 2;
    fs_.faults.step = [&](Status::Op op, const std::string& path) {
      return op == fault.op && (std::string(fault.path).empty() || path == fault.path) ? ENOSPC : 0;
    };
    ASSERT_TRUE(Run());
    ExpectPageShowsWholeThumbnails();
    fs_.faults.step = nullptr;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Images(), (std::vector<std::string>{"DSC_thumbs/a.jpg.jpg", "DSC_thumbs/b.jpg.jpg"}));
    ExpectPageShowsWholeThumbnails();
    EXPECT_FALSE(fs_.Contents("/p/DSC_thumbs/c.gif.jpg"));
    page_.Names = {"a.jpg", "b.jpg", "c.gif"};
    page_.FileCount = 3;
  }
}

// Another run that keeps the folder past the wait: told of once, and
// nothing of the folder changes, so that the page too is left as it is.
TEST_F(ThumbnailRoomTest, AnotherRunPastTheWaitChangesNothing) {
  ASSERT_TRUE(Run());
  const auto record = fs_.Contents("/p/DSC_thumbs/.lumenfold-thumbs");
  fs_.AddFile("/p/b.jpg", "B2");
  fs_.faults.step = [](Status::Op op, const std::string&) {
    return op == Status::Op::kLock ? EWOULDBLOCK : 0;
  };
  for (const long wait_ms : {60000L, 0L}) {
    SCOPED_TRACE(wait_ms);
    lock_wait_ = std::chrono::milliseconds(wait_ms);
    reporter_.waited_for.clear();
    reporter_.gave_up.clear();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(busy_);
    EXPECT_EQ(reporter_.waited_for, wait_ms > 0 ? std::vector<std::string>{"/p/DSC_thumbs/"}
                                                : std::vector<std::string>{});
    EXPECT_EQ(reporter_.gave_up.size(), 1U);
    EXPECT_TRUE(reporter_.notices.empty());
    EXPECT_EQ(maker_.made, 3);
    EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/.lumenfold-thumbs"), record);
    EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/b.jpg.jpg"), "thumb of B");
  }
}

// A record forged up to the size a run reads, saved by a run cut short with
// the claims of its own files: the next run still reads it, and keeps what
// the first made.
TEST_F(ThumbnailRoomTest, ARecordForgedToItsLimitStaysReadable) {
  // A few bytes short of the limit, in lines of files that are not there.
  std::string forged = "lumenfold thumbnails 1\n";
  for (int i = 0; kRecordLimit - forged.size() > 260; ++i)
    forged += std::string(200, 'f') + std::to_string(i) + ".jpg\t-\n";
  forged += std::string(kRecordLimit - forged.size() - 8, 'g') + "\t-\n";
  fs_.AddFile("/p/DSC_thumbs/.lumenfold-thumbs", forged);
  ASSERT_TRUE(Run(/*page_written=*/false));
  EXPECT_LE(fs_.Contents("/p/DSC_thumbs/.lumenfold-thumbs")->size(), kRecordLimit);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(reporter_.notices.empty());
  EXPECT_EQ(counts_[RenditionKind::kThumbnail].kept, 3U);
  EXPECT_EQ(counts_[RenditionKind::kThumbnail].made, 0U);
}

// Each file is claimed in the record (kPendingStamp) before it is made, so
// that what a run cut short leaves is known as the program's by the next.
// Asked to stop, the room makes nothing more, records what it finished as
// its own, keeps its claims on the rest, and says the page should not be
// written.
TEST_F(ThumbnailRoomTest, ClaimsComeBeforeMakingAndOutliveAStop) {
  const std::map<std::string, std::string> file_of = {
      {"A", "a.jpg.jpg"}, {"B", "b.jpg.jpg"}, {"C", "c.gif.jpg"}};
  // Run on one thread, so that the record is read here while nothing else
  // writes.
  const auto claimed_while_made = [&](const std::string& picture) {
    const auto file = file_of.find(picture);
    ASSERT_NE(file, file_of.end()) << picture;
    const ThumbnailRecord record = RecordInFolder();
    const auto claim = record.find(file->second);
    EXPECT_TRUE(claim != record.end() && claim->second == kPendingStamp)
        << file->second << " is not claimed while it is made";
  };
  maker_.while_making = [&](const std::string& picture) {
    claimed_while_made(picture);
    reporter_.stop = true;  // Once the first is made.
  };
  EXPECT_FALSE(Run(true, 1));
  EXPECT_EQ(maker_.made, 1);
  EXPECT_EQ(RecordInFolder(),
            (ThumbnailRecord{
                {"a.jpg.jpg", ThumbnailStamp(StyleFor(page_).Recipe(), fs_.Info("/p/a.jpg").stamp)},
                {"b.jpg.jpg", kPendingStamp},
                {"c.gif.jpg", kPendingStamp}}));

  reporter_.stop = false;
  maker_.while_making = claimed_while_made;
  ASSERT_TRUE(Run(true, 1));
  EXPECT_EQ(maker_.made, 3);
  EXPECT_EQ(counts_[RenditionKind::kThumbnail].kept, 1U);
  for (const auto& [file, stamp] : RecordInFolder()) EXPECT_NE(stamp, kPendingStamp) << file;
  // Waiting for another run's turn is cut short by the signal that asks to stop.
  fs_.faults.step = [](Status::Op op, const std::string&) {
    return op == Status::Op::kLock ? EINTR : 0;
  };
  reporter_.stop = true;
  EXPECT_FALSE(Run());
  EXPECT_TRUE(reporter_.notices.empty());
}

}  // namespace
}  // namespace lumenfold

namespace lumenfold {
namespace {

// The photo album: each picture gets its two thumbnails, the copies for
// screens it is larger than, and a view page; what was read of a picture
// is kept until it changes; a view page is written again only when what it
// shows changes, its neighbours and place included.
TEST_F(ThumbnailRoomTest, PhotoAlbumMakesWhatEachPictureNeedsAndOnlyWhatChanged) {
  fs_.AddFile("/p/a.jpg", "3000x2000 Harbour");
  fs_.AddFile("/p/b.jpg", "2000x1500");
  fs_.AddFile("/p/c.gif", "800x600");
  fs_.AddFile("/p/h.heic", "4000x3000");
  fs_.AddFile("/p/x.heic", "broken");
  page_.Names = {"a.jpg", "b.jpg", "c.gif", "h.heic", "x.heic"};
  page_.FileCount = 5;
  page_.Pictures = PictureSet::kPhotos;
  page_.PhotoAlbum = true;
  ASSERT_TRUE(Run());
  const auto files = [&](const std::string& picture) {
    std::vector<std::string> present;
    for (const char* suffix : {".jpg", ".1x.jpg", ".1280.jpg", ".2560.jpg", ".view.jpg", ".html"})
      if (fs_.Contents("/p/DSC_thumbs/" + picture + suffix)) present.push_back(suffix);
    return present;
  };
  using Suffixes = std::vector<std::string>;
  EXPECT_EQ(files("a.jpg"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".2560.jpg", ".html"}));
  EXPECT_EQ(files("b.jpg"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".html"}));
  EXPECT_EQ(files("c.gif"), (Suffixes{".jpg", ".1x.jpg", ".html"}));
  EXPECT_EQ(files("h.heic"),
            (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".2560.jpg", ".view.jpg", ".html"}));
  EXPECT_EQ(files("x.heic"), Suffixes{});
  EXPECT_EQ(reporter_.notices,
            std::vector<RenditionNotice::Kind>{RenditionNotice::Kind::kCannotDecode});
  EXPECT_EQ(entries_[0].note.caption, "Harbour");
  EXPECT_EQ(entries_[3].note.width, 4000);
  EXPECT_EQ(maker_.readings, 4) << "one reading a picture";
  EXPECT_EQ(counts_[RenditionKind::kViewPage], (RenditionTally{4, 0, 0}));

  const int made = maker_.made;
  ASSERT_TRUE(Run());
  EXPECT_EQ(maker_.made, made);
  EXPECT_EQ(maker_.inspected, 5 + 1) << "only the refused picture is read again";
  EXPECT_EQ(counts_[RenditionKind::kViewPage], (RenditionTally{0, 4, 0}));
  EXPECT_EQ(entries_[0].note.caption, "Harbour") << "kept in the record";

  // A caption a person wrote changes that picture's page alone.
  page_.Captions = {{"b.jpg", "Lunch"}};
  const std::optional<std::string> a_page = fs_.Contents("/p/DSC_thumbs/a.jpg.html");
  ASSERT_TRUE(Run());
  EXPECT_EQ(counts_[RenditionKind::kViewPage], (RenditionTally{1, 3, 0}));
  EXPECT_NE(fs_.Contents("/p/DSC_thumbs/b.jpg.html")->find("Lunch"), std::string::npos);

  // Without b, a and c are neighbours, and the places after b move up.
  page_.Names = {"a.jpg", "c.gif", "h.heic", "x.heic"};
  page_.FileCount = 4;
  ASSERT_TRUE(Run());
  EXPECT_EQ(counts_[RenditionKind::kViewPage], (RenditionTally{3, 0, 1}));
  EXPECT_EQ(files("b.jpg"), Suffixes{});
  EXPECT_NE(fs_.Contents("/p/DSC_thumbs/a.jpg.html"), a_page);
  EXPECT_EQ(fs_.open_files(), 0);
}

// A video gets its poster (the two thumbnails and the screen's copy, from
// one reading) and a view page; a web copy only where browsers cannot play
// it, made once and kept while the video is as it was, and removed with
// it. A clip that cannot be read is told of once and gets nothing; one
// whose copy fails keeps its poster and page, told of once.
TEST_F(ThumbnailRoomTest, VideosGetAPosterAndAWebCopyOnlyWhereBrowsersNeedOne) {
  fs_.AddFile("/p/a.jpg", "800x600");
  fs_.AddFile("/p/bad.mov", "broken");
  fs_.AddFile("/p/clip.mp4", "video 1920x1080 2000");
  fs_.AddFile("/p/IMG_1.MOV", "video 1080x1920 65000 hevc");
  fs_.AddFile("/p/odd.mkv", "video 640x480 1000 hevc nocopy");
  // Codecs browsers play, in a container a browser is not sure to take by
  // its name: a copy all the same.
  fs_.AddFile("/p/old.mov", "video 640x480 1000");
  page_.Names = {"a.jpg", "bad.mov", "clip.mp4", "IMG_1.MOV", "odd.mkv", "old.mov"};
  page_.FileCount = 6;
  page_.Pictures = PictureSet::kPhotos;
  page_.PhotoAlbum = true;
  ASSERT_TRUE(Run());
  const auto files = [&](const std::string& video) {
    std::vector<std::string> present;
    for (const char* suffix :
         {".jpg", ".1x.jpg", ".1280.jpg", ".2560.jpg", ".view.jpg", ".html", ".web.mp4"})
      if (fs_.Contents("/p/DSC_thumbs/" + video + suffix)) present.push_back(suffix);
    return present;
  };
  using Suffixes = std::vector<std::string>;
  EXPECT_EQ(files("bad.mov"), Suffixes{});
  EXPECT_EQ(files("clip.mp4"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".html"}));
  EXPECT_EQ(files("IMG_1.MOV"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".html", ".web.mp4"}));
  EXPECT_EQ(files("odd.mkv"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".html"}));
  EXPECT_EQ(files("old.mov"), (Suffixes{".jpg", ".1x.jpg", ".1280.jpg", ".html", ".web.mp4"}));
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/IMG_1.MOV.web.mp4"), "web of video 1080x1920 65000 hevc");
  EXPECT_EQ(fs_.Contents("/p/DSC_thumbs/IMG_1.MOV.1280.jpg"), "view of video 1080x1920 65000 hevc");
  using Kind = RenditionNotice::Kind;
  EXPECT_EQ(reporter_.notices, (std::vector<Kind>{Kind::kCannotDecode, Kind::kCannotDecode}));
  EXPECT_EQ(maker_.web_copies, 3);
  EXPECT_EQ(maker_.readings, 5) << "each poster from one reading, the picture's too";
  EXPECT_EQ(counts_[RenditionKind::kWebCopy], (RenditionTally{2, 0, 0}));
  EXPECT_EQ(counts_[RenditionKind::kViewPage], (RenditionTally{5, 0, 0}));
  const PageEntry& hevc = entries_[3];
  EXPECT_EQ(hevc.kind, EntryKind::VideoEntry);
  EXPECT_EQ(hevc.renditions[static_cast<std::size_t>(RenditionKind::kWebCopy)],
            "DSC_thumbs/IMG_1.MOV.web.mp4");
  EXPECT_EQ(hevc.note.duration_ms, 65000);
  EXPECT_NE(fs_.Contents("/p/DSC_thumbs/IMG_1.MOV.html")->find("src=\"IMG_1.MOV.web.mp4\""),
            std::string::npos);
  EXPECT_TRUE(entries_[1].renditions[static_cast<std::size_t>(RenditionKind::kThumbnail)].empty());
  EXPECT_EQ(fs_.open_files(), 0);

  // Kept, note and all; only what failed is tried again.
  const int inspected = maker_.inspected;
  reporter_.notices.clear();
  ASSERT_TRUE(Run());
  EXPECT_EQ(maker_.inspected, inspected + 1) << "the clip that cannot be read";
  EXPECT_EQ(maker_.web_copies, 4) << "the copy that failed";
  EXPECT_EQ(counts_[RenditionKind::kWebCopy], (RenditionTally{0, 2, 0}));
  EXPECT_EQ(entries_[3].note.duration_ms, 65000) << "read back from the record";
  EXPECT_TRUE(entries_[3].note.needs_web_copy);

  // A video off the page takes its poster, page and copy with it.
  page_.Names = {"a.jpg", "bad.mov", "clip.mp4", "odd.mkv", "old.mov"};
  page_.FileCount = 5;
  ASSERT_TRUE(Run());
  EXPECT_EQ(files("IMG_1.MOV"), Suffixes{});
  EXPECT_EQ(counts_[RenditionKind::kWebCopy], (RenditionTally{0, 1, 1}));
  EXPECT_EQ(counts_[RenditionKind::kScreen].removed, 1U);
}

// By date, videos and pictures take their places among each other; a
// caption a person wrote names a video as it names a picture.
TEST_F(ThumbnailRoomTest, VideosTakeTheirPlaceByDateAndTheirCaptions) {
  fs_.AddFile("/p/a.jpg", "800x600");
  fs_.AddFile("/p/b.mp4", "video 640x480 1000");
  page_.Names = {"a.jpg", "b.mp4"};
  page_.FileCount = 2;
  page_.Pictures = PictureSet::kPhotos;
  page_.PhotoAlbum = true;
  page_.OrderByDate = true;
  page_.Captions = {{"b.mp4", "Waves"}};
  ThumbnailRoom room(
      fs_, "/p/", "/p/DSC.htm", reporter_, [this](std::string*) { return &maker_; }, 1, lock_wait_);
  entries_ = ListEntries(page_);
  // The maker knows no dates: the video's comes first by the record's.
  ASSERT_TRUE(room.Prepare(page_, entries_));
  room.RemoveStale();
  std::size_t ignored = 0;
  RecordedNotes notes;
  const std::string record = *fs_.Contents("/p/DSC_thumbs/.lumenfold-thumbs");
  ParseThumbnailRecord(record, &ignored, &notes);
  notes["a.jpg"].note.date_taken = "2024-05-02T10:00:00";
  notes["b.mp4"].note.date_taken = "2024-05-01T10:00:00";
  fs_.AddFile("/p/DSC_thumbs/.lumenfold-thumbs",
              ThumbnailRecordText(ParseThumbnailRecord(record, &ignored), notes));
  ASSERT_TRUE(Run());
  ASSERT_EQ(entries_.size(), 2U);
  EXPECT_EQ(entries_[0].name, "b.mp4");
  EXPECT_EQ(entries_[0].note.caption, "Waves");
  EXPECT_EQ(entries_[0].note.duration_ms, 1000);
  EXPECT_NE(fs_.Contents("/p/DSC_thumbs/b.mp4.html")->find("<h1>Waves</h1>"), std::string::npos);
}

}  // namespace
}  // namespace lumenfold
