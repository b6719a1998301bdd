// The photo album's page and view pages, from entries made by hand: what
// comes from files and metadata is only ever shown, the view page picks
// the files a screen needs, and the links between the pages.
#include <gtest/gtest.h>

#include <string>

#include "lumenfold/date_source.h"
#include "lumenfold/page_stream.h"
#include "lumenfold/page_writer.h"
#include "page/photo_markup.h"
#include "page/view_page.h"

namespace lumenfold {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class PhotoPagesTest : public ::testing::Test {
 protected:
  PhotoPagesTest() {
    page_.OutputName = "DSC.htm";
    page_.PhotoAlbum = true;
    page_.Pictures = PictureSet::kPhotos;
    page_.SizeIndex = 2;
    page_.AlbumName = "Trip";
  }

  // A picture with a thumbnail and a view page, as the renditions leave it.
  void AddPicture(std::string name, PictureNote note = {3000, 2000, "", ""}) {
    page_.Names.push_back(std::move(name));
    page_.FileCount = static_cast<std::int32_t>(page_.Names.size());
    notes_.push_back(std::move(note));
  }

  void List() {
    entries_ = ListEntries(page_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      PageEntry& entry = entries_[i];
      entry.note = notes_[i];
      if (entry.kind != EntryKind::ImageEntry) continue;
      const std::string name(entry.name);
      entry.renditions[static_cast<std::size_t>(RenditionKind::kThumbnail)] =
          "DSC_thumbs/" + name + ".jpg";
      entry.renditions[static_cast<std::size_t>(RenditionKind::kViewPage)] =
          "DSC_thumbs/" + name + ".html";
    }
  }

  std::string Album() {
    List();
    std::string text;
    StringSink sink(&text);
    PageStream out(sink);
    WritePage(out, page_, entries_, FixedDate("2024-06-01"));
    out.Flush();
    return text;
  }

  std::string View(std::size_t entry) {
    return ViewPageText(page_, entries_, entry, "DSC_thumbs/");
  }

  PageRequest page_;
  std::vector<PictureNote> notes_;
  PageEntries entries_;
};

// Names and captions of any bytes are text on every page; the texts the
// user typed are written as typed, as on every page the program writes.
TEST_F(PhotoPagesTest, WhatFilesAndPicturesSayIsOnlyShown) {
  AddPicture("<img src=x onerror=alert(1)>.jpg",
             {3000, 2000, "</script><script>alert(1)</script>", ""});
  AddPicture("caf\xE9 \"q\" & a.jpg",
             {800, 600, "<img src=x onerror=alert(1)>", "2024-05-01T10:00:00+02:00"});
  page_.Title = "<b>Summer</b>";
  page_.UpperComment = "Days <i>by</i> the sea";
  const std::string album = Album();
  EXPECT_EQ(Count(album, "<img src=\"DSC_thumbs"), 2U);
  EXPECT_EQ(Count(album, "<img src=x"), 0U) << album;
  EXPECT_EQ(Count(album, "<script"), 0U);
  EXPECT_NE(album.find("alt=\"&lt;img src=x onerror=alert(1)&gt;\""), std::string::npos);
  EXPECT_NE(album.find("<p>caf\xEF\xBF\xBD &quot;q&quot; &amp; a.jpg</p>"), std::string::npos)
      << "a byte that is no UTF-8 is shown as U+FFFD";
  EXPECT_NE(album.find("href=\"DSC_thumbs/caf%E9%20%22q%22%20%26%20a.jpg.html\""),
            std::string::npos)
      << "and reached by its own byte, blanks escaped as a validator wants them";
  EXPECT_NE(album.find("<h1><b>Summer</b></h1>"), std::string::npos);
  EXPECT_NE(album.find("<meta name=\"description\" content=\"Days by the sea\">"),
            std::string::npos);

  for (std::size_t entry : {0U, 1U}) {
    const std::string view = View(entry);
    EXPECT_EQ(Count(view, "<script"), 1U) << "the page's own script alone";
    EXPECT_EQ(Count(view, "</script>"), 1U);
    EXPECT_EQ(Count(view, "<img src=x"), 0U);
  }
  EXPECT_NE(View(1).find("<time datetime=\"2024-05-01T10:00:00+02:00\">2024-05-01 10:00</time>"),
            std::string::npos);
}

// The view page names the files a screen picks from: the copies for
// screens the picture is larger than, and the picture itself (or its JPEG
// copy) where it is no larger than a large screen.
TEST_F(PhotoPagesTest, ViewPagesOfferTheSizesThePictureHas) {
  const struct {
    const char* name;
    PictureNote note;
    std::vector<RenditionKind> copies;
    const char* img;  // From "<img " to the alt.
  } cases[] = {
      {"big.jpg",
       {4000, 3000, "", ""},
       {RenditionKind::kScreen, RenditionKind::kLargeScreen},
       "src=\"big.jpg.1280.jpg\" srcset=\"big.jpg.1280.jpg 1280w, big.jpg.2560.jpg 2560w\""},
      // Blanks and commas would split the list of candidates.
      {"mid one, two.jpg",
       {1500, 2000, "", ""},
       {RenditionKind::kScreen},
       "src=\"mid%20one%2C%20two.jpg.1280.jpg\" srcset=\"mid%20one%2C%20two.jpg.1280.jpg 960w, "
       "../mid%20one%2C%20two.jpg 1500w\""},
      {"small.png", {800, 600, "", ""}, {}, "src=\"../small.png\" width=\"800\""},
      {"p.heic",
       {2000, 1000, "", ""},
       {RenditionKind::kScreen, RenditionKind::kViewCopy},
       "src=\"p.heic.1280.jpg\" srcset=\"p.heic.1280.jpg 1280w, p.heic.view.jpg 2000w\""},
      {"unknown.jpg", {0, 0, "", ""}, {}, "src=\"../unknown.jpg\" alt="},
  };
  for (const auto& c : cases) AddPicture(c.name, c.note);
  List();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const RenditionKind kind : cases[i].copies) {
      const char* suffix = kind == RenditionKind::kScreen        ? ".1280.jpg"
                           : kind == RenditionKind::kLargeScreen ? ".2560.jpg"
                                                                 : ".view.jpg";
      entries_[i].renditions[static_cast<std::size_t>(kind)] =
          "DSC_thumbs/" + std::string(cases[i].name) + suffix;
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NE(View(i).find(std::string("<img fetchpriority=\"high\" ") + cases[i].img),
              std::string::npos)
        << cases[i].name << "\n"
        << View(i);
}

// Each view page links its neighbours (the first has no previous, the last
// no next) and its place in the album.
TEST_F(PhotoPagesTest, ViewPagesLinkTheirNeighboursAndTheirPlace) {
  AddPicture("a.jpg");
  AddPicture("notes.htm");
  AddPicture("b.jpg");
  AddPicture("c.jpg");
  page_.Pictures = PictureSet::kPhotos;
  List();
  const std::string first = View(0);
  EXPECT_EQ(first.find("rel=\"prev\""), std::string::npos);
  EXPECT_NE(first.find("<link rel=\"next\" href=\"b.jpg.html\">"), std::string::npos);
  EXPECT_NE(first.find("<a id=\"album\" href=\"../DSC.htm#p1\">"), std::string::npos);
  const std::string middle = View(2);
  EXPECT_NE(middle.find("<a rel=\"prev\" href=\"a.jpg.html\">"), std::string::npos);
  EXPECT_NE(middle.find("<a rel=\"next\" href=\"c.jpg.html\""), std::string::npos);
  EXPECT_NE(middle.find("<span>2 / 3</span>"), std::string::npos);
  EXPECT_NE(middle.find("href=\"../DSC.htm#p2\""), std::string::npos);
  const std::string last = View(3);
  EXPECT_EQ(last.find("rel=\"next\""), std::string::npos);
  EXPECT_NE(Album().find("<li id=\"p3\"><a href=\"DSC_thumbs/c.jpg.html\">"), std::string::npos);
}

TEST(DurationText, AsPlayersShowIt) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {{0, ""},
               {-5, ""},
               {1, "0:01"},
               {1499, "0:01"},
               {1500, "0:02"},
               {59499, "0:59"},
               {59500, "1:00"},
               {725000, "12:05"},
               {3599499, "59:59"},
               {3909000, "1:05:09"},
               {36000000, "10:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
}

// A video's cell shows its poster with a play mark and its length over it,
// and opens its view page, whose player plays the video itself where
// browsers do, else its web copy; a video without a poster is offered for
// download as it is. Pictures and videos are turned through alike.
TEST_F(PhotoPagesTest, VideosShowTheirPosterAndPlayOnTheirViewPage) {
  using Kind = RenditionKind;
  const struct {
    const char* name;
    PictureNote note;
    std::vector<Kind> renditions;
    const char* cell;    // In the album, from its <li on; "" for none.
    const char* source;  // In its view page; "" for no view page.
  } cases[] = {
      {"clip.mp4",
       {1920, 1080, "", "", 2000, false},
       {Kind::kThumbnail, Kind::kSmallThumbnail, Kind::kScreen, Kind::kViewPage},
       "<li id=\"p2\" class=\"video\"><a href=\"DSC_thumbs/clip.mp4.html\"><span class=\"poster\">"
       "<img src=\"DSC_thumbs/clip.mp4.1x.jpg\" srcset=\"DSC_thumbs/clip.mp4.1x.jpg 1x, "
       "DSC_thumbs/clip.mp4.jpg 2x\" width=\"160\" height=\"120\" alt=\"clip.mp4 (video, 0:02)\">",
       "<video controls preload=\"none\" poster=\"clip.mp4.1280.jpg\" width=\"1920\" "
       "height=\"1080\" aria-label=\"clip.mp4\">\r\n<source src=\"../clip.mp4\" "
       "type=\"video/mp4\">"},
      {"IMG 1.MOV",
       {1080, 1920, "Harbour", "", 3909000, true},
       {Kind::kThumbnail, Kind::kScreen, Kind::kViewPage, Kind::kWebCopy},
       "alt=\"Harbour (video, 1:05:09)\"><svg class=\"play\"",
       "poster=\"IMG%201.MOV.1280.jpg\" width=\"1080\" height=\"1920\" aria-label=\"Harbour\">\r\n"
       "<source src=\"IMG%201.MOV.web.mp4\" type=\"video/mp4\">"},
      // The copy it needed could not be made: some browsers play it all the same.
      {"need.mkv",
       {640, 480, "", "", 0, true},
       {Kind::kThumbnail, Kind::kViewPage},
       "alt=\"need.mkv (video)\"><svg",
       "<video controls preload=\"none\" width=\"640\" height=\"480\" aria-label=\"need.mkv\">\r\n"
       "<source src=\"../need.mkv\">"},
      {"broken.3gp",
       {},
       {},
       "<li id=\"p5\" class=\"other\"><a href=\"broken.3gp\"><b>Video</b>broken.3gp</a></li>",
       ""},
  };
  AddPicture("a.jpg");
  for (const auto& c : cases) AddPicture(c.name, c.note);
  AddPicture("z.jpg");
  List();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    PageEntry& entry = entries_[i + 1];
    ASSERT_EQ(entry.kind, EntryKind::VideoEntry) << cases[i].name;
    for (const Kind kind : cases[i].renditions) {
      const char* suffix = kind == Kind::kThumbnail        ? ".jpg"
                           : kind == Kind::kSmallThumbnail ? ".1x.jpg"
                           : kind == Kind::kScreen         ? ".1280.jpg"
                           : kind == Kind::kViewPage       ? ".html"
                                                           : ".web.mp4";
      entry.renditions[static_cast<std::size_t>(kind)] =
          "DSC_thumbs/" + std::string(cases[i].name) + suffix;
    }
  }
  std::string album;
  {
    StringSink sink(&album);
    PageStream out(sink);
    WritePage(out, page_, entries_, FixedDate("2024-06-01"));
    out.Flush();
  }
  EXPECT_NE(album.find("content=\"Trip: 2 pictures, 4 videos\""), std::string::npos);
  EXPECT_NE(album.find("<span class=\"dur\" aria-hidden=\"true\">0:02</span>"), std::string::npos);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NE(album.find(cases[i].cell), std::string::npos) << album;
    if (*cases[i].source == '\0') continue;
    const std::string view = View(i + 1);
    EXPECT_NE(view.find(cases[i].source), std::string::npos) << view;
    EXPECT_NE(view.find("<span>" + std::to_string(i + 2) + " / 6</span>"), std::string::npos);
    EXPECT_NE(view.find("\" download>Download the original</a>"), std::string::npos);
    EXPECT_EQ(view.find("<img"), std::string::npos);
  }
  // Neighbours count pictures and videos alike; only a picture is fetched ahead.
  const std::string first = View(0);
  EXPECT_NE(first.find("<a rel=\"next\" href=\"clip.mp4.html\">"), std::string::npos) << first;
  EXPECT_NE(View(3).find("<a rel=\"next\" href=\"z.jpg.html\" data-srcset="), std::string::npos)
      << "past the video without a poster";
  EXPECT_NE(View(3).find("href=\"../DSC.htm#p4\""), std::string::npos);
}

}  // namespace
}  // namespace lumenfold
