// The captions a person writes for the pictures of a folder, in a text file
// beside them, one a line:
//
//   # A line whose first byte other than blanks is '#' is a comment.
//   IMG_0001.jpg: The harbour at dawn
//   my trip: day 2.jpg: Lunch by the lake
//   #cover: IMG_0007.jpg
//
// The last form names the picture that stands for the folder where an
// album of a whole tree shows it as a subalbum; to any other reader it is
// a comment.
//
// Only reading the text is here; the file is read through the file-system
// seam by whoever calls.
#ifndef LUMENFOLD_CAPTIONS_FILE_H_
#define LUMENFOLD_CAPTIONS_FILE_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumenfold {

// The file's name in the pictures' folder.
inline constexpr std::string_view kCaptionsFileName = "captions.txt";

// A line that gives no caption, and why, for the person to mend it.
struct CaptionLineProblem {
  enum class Kind {
    kNotUtf8,         // The line's bytes are no UTF-8.
    kNoPictureName,   // No ": " follows the name of one of the folder's pictures.
    kCaptionedTwice,  // An earlier line captions the same picture; that one stands.
  };
  std::size_t line = 0;  // 1-based.
  Kind kind = Kind::kNotUtf8;
  std::string reason;  // In words, for the front end to show after the line's number.
  std::size_t first_line = 0;  // kCaptionedTwice: the earlier line, which stands.

  bool operator==(const CaptionLineProblem&) const = default;
};

struct CaptionsFile {
  // The picture's name, byte for byte, to its caption as CleanCaption()
  // leaves it; never an empty caption.
  std::map<std::string, std::string, std::less<>> captions;
  std::vector<CaptionLineProblem> problems;  // In the order of the lines.
  // The picture a "#cover: NAME" line names (the first such line that
  // names one of the pictures); empty when none does.
  std::string cover;
};

// What begins a line that names the folder's cover.
inline constexpr std::string_view kCoverLineStart = "#cover: ";

// The captions that `text`, the file's content, gives the pictures for
// which `is_picture` holds.
//
// Each line is NAME ": " CAPTION: it is split at a ": " (or at a ':' that
// ends the line) such that the part before is a picture's name, compared
// byte for byte; where several would, the longest name wins, so that a
// name holding ": " works. The caption is the rest, cleaned; an empty one
// gives the picture no caption, and so leaves room for its metadata's.
// A line that names a picture is a caption even when it starts with '#',
// so that a picture named so can be captioned; any other such line is a
// comment. Blank lines are skipped; a UTF-8 byte order mark at the start,
// CR LF line ends and blanks at a line's end are allowed.
CaptionsFile ParseCaptionsFile(std::string_view text,
                               const std::function<bool(std::string_view)>& is_picture);

}  // namespace lumenfold

#endif  // LUMENFOLD_CAPTIONS_FILE_H_
