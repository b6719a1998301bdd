#include "lumenfold/captions_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumenfold {
namespace {

using Kind = CaptionLineProblem::Kind;
using Captions = std::map<std::string, std::string, std::less<>>;

// The folder's pictures in these tests.
CaptionsFile Parse(std::string_view text) {
  static const std::set<std::string, std::less<>> pictures = {
      "IMG_0001.jpg",
      "IMG_0002.jpg",
      "my trip: day 2.jpg",
      "my trip",
      "\xE8\x8A\xB1\xE7\x81\xAB.jpg",
      "#1.jpg",
      " lead.jpg",
      "a:b.jpg",
  };
  return ParseCaptionsFile(text, [](std::string_view name) { return pictures.contains(name); });
}

std::vector<std::pair<std::size_t, Kind>> LinesAndKinds(const CaptionsFile& file) {
  std::vector<std::pair<std::size_t, Kind>> out;
  for (const CaptionLineProblem& problem : file.problems) {
    out.emplace_back(problem.line, problem.kind);
    EXPECT_FALSE(problem.reason.empty());
  }
  return out;
}

TEST(CaptionsFile, ReadsEachLinesCaption) {
  const struct {
    std::string_view text;
    Captions captions;
  } cases[] = {
      {"IMG_0001.jpg: The harbour at dawn\n", {{"IMG_0001.jpg", "The harbour at dawn"}}},
      {"IMG_0001.jpg: no line end", {{"IMG_0001.jpg", "no line end"}}},
      {"IMG_0001.jpg: a\r\nIMG_0002.jpg: b\r\n", {{"IMG_0001.jpg", "a"}, {"IMG_0002.jpg", "b"}}},
      {"\xEF\xBB\xBFIMG_0001.jpg: after a BOM", {{"IMG_0001.jpg", "after a BOM"}}},
      {"IMG_0001.jpg:\t  blanks  around \t \n", {{"IMG_0001.jpg", "blanks around"}}},
      // The caption's own ": " stays; the longest name before one wins.
      {"IMG_0001.jpg: Note: late", {{"IMG_0001.jpg", "Note: late"}}},
      {"my trip: day 2.jpg: Lunch by the lake", {{"my trip: day 2.jpg", "Lunch by the lake"}}},
      {"my trip: the whole of it", {{"my trip", "the whole of it"}}},
      {"a:b.jpg: colon without blank in the name",
       {{"a:b.jpg", "colon without blank in the name"}}},
      {"\xE8\x8A\xB1\xE7\x81\xAB.jpg: \xE5\xA4\x8F\xE7\xA5\xAD\xE3\x82\x8A",
       {{"\xE8\x8A\xB1\xE7\x81\xAB.jpg", "\xE5\xA4\x8F\xE7\xA5\xAD\xE3\x82\x8A"}}},
      // Names are bytes: the blank before one is part of it.
      {" lead.jpg: leading blank", {{" lead.jpg", "leading blank"}}},
      // A picture's name wins over the comment sign.
      {"#1.jpg: first", {{"#1.jpg", "first"}}},
      {"# IMG_0001.jpg: commented out\n  # indented comment\n\n \t \nIMG_0002.jpg: b",
       {{"IMG_0002.jpg", "b"}}},
      // Cleaned as metadata captions are.
      {"IMG_0001.jpg: tab\there\x01 and\x7F there", {{"IMG_0001.jpg", "tab here and there"}}},
      // No caption from the file: the picture's metadata may give one.
      {"IMG_0001.jpg:\nIMG_0002.jpg:   \n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const CaptionsFile file = Parse(c.text);
    EXPECT_EQ(file.captions, c.captions) << c.text;
    EXPECT_TRUE(file.problems.empty()) << c.text;
  }
}

TEST(CaptionsFile, NamesTheLinesItCannotRead) {
  const struct {
    std::string_view text;
    std::vector<std::pair<std::size_t, Kind>> problems;
    Captions captions;
  } cases[] = {
      {"IMG_9999.jpg: not in the folder", {{1, Kind::kNoPictureName}}, {}},
      {"IMG_0001.jpg no colon", {{1, Kind::kNoPictureName}}, {}},
      {"IMG_0001.jpg:no blank", {{1, Kind::kNoPictureName}}, {}},
      {"img_0001.jpg: names keep their case", {{1, Kind::kNoPictureName}}, {}},
      {"IMG_0001.JPG: nor do extensions fold", {{1, Kind::kNoPictureName}}, {}},
      {"IMG_0001.jpg : blank before the colon", {{1, Kind::kNoPictureName}}, {}},
      {"just some words", {{1, Kind::kNoPictureName}}, {}},
      {"IMG_0001.jpg: caf\xE9", {{1, Kind::kNotUtf8}}, {}},
      // A comment may hold any bytes.
      {"# caf\xE9\nIMG_0001.jpg: ok", {}, {{"IMG_0001.jpg", "ok"}}},
      // The first caption stands, even an empty one.
      {"IMG_0001.jpg: first\r\n\r\nIMG_0001.jpg: second\r\n",
       {{3, Kind::kCaptionedTwice}},
       {{"IMG_0001.jpg", "first"}}},
      {"IMG_0001.jpg:\nIMG_0001.jpg: second", {{2, Kind::kCaptionedTwice}}, {}},
      // Lines are counted from 1, blank ones and comments included, and a
      // bad line leaves the others alone.
      {"# captions\n\nnobody.jpg: x\nIMG_0002.jpg: b\n\xFF: y\n",
       {{3, Kind::kNoPictureName}, {5, Kind::kNotUtf8}},
       {{"IMG_0002.jpg", "b"}}},
  };
  for (const auto& c : cases) {
    const CaptionsFile file = Parse(c.text);
    EXPECT_EQ(LinesAndKinds(file), c.problems) << c.text;
    EXPECT_EQ(file.captions, c.captions) << c.text;
  }
}

TEST(CaptionsFile, SaysWhichLineCaptionedThePictureFirst) {
  const CaptionsFile file = Parse("IMG_0001.jpg: a\nIMG_0001.jpg: b\n");
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_NE(file.problems[0].reason.find("line 1"), std::string::npos) << file.problems[0].reason;
}

// The cover line names a picture and captions nothing; to the rest of the
// file it is a comment, so it never takes a caption's place.
TEST(CaptionsFile, NamesTheFoldersCover) {
  const struct {
    std::string_view text;
    std::string cover;
    Captions captions;
  } cases[] = {
      {"#cover: IMG_0002.jpg\nIMG_0001.jpg: a", "IMG_0002.jpg", {{"IMG_0001.jpg", "a"}}},
      {"#cover: my trip: day 2.jpg\r\n", "my trip: day 2.jpg", {}},
      // The first line that names a picture stands; one that names none is
      // a comment, as any line starting with '#' that names no picture.
      {"#cover: nobody.jpg\n#cover: #1.jpg\n#cover: IMG_0001.jpg", "#1.jpg", {}},
      {"# cover: IMG_0001.jpg\n#cover:IMG_0001.jpg", "", {}},
      // A picture named as the line begins is captioned as ever.
      {"#1.jpg: fireworks", "", {{"#1.jpg", "fireworks"}}},
  };
  for (const auto& c : cases) {
    const CaptionsFile file = Parse(c.text);
    EXPECT_TRUE(file.problems.empty()) << c.text;
    EXPECT_EQ(file.cover, c.cover) << c.text;
    EXPECT_EQ(file.captions, c.captions) << c.text;
  }
}

}  // namespace
}  // namespace lumenfold
