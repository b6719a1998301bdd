#include "notice_text.h"

namespace lumenfold::thumbs {
namespace {

// "a.jpg is not a regular file", "open a.jpg: Permission denied", ...
std::string StatusText(const Status& status) {
  switch (status.op()) {
    case Status::Op::kNotAFile:
      return status.path() + " is not a regular file";
    case Status::Op::kTooLarge:
      return status.path() + " is too large";
    default:
      return status.path() + ": " + status.reason();
  }
}

std::string Pixels(const PictureProblem& problem) {
  return std::to_string(problem.width) + "x" + std::to_string(problem.height) + " pixels";
}

std::string ProblemText(const PictureProblem& problem) {
  switch (problem.kind) {
    case PictureProblem::Kind::kTooManyPixels:
      return "it declares " + Pixels(problem) + ", more than " +
             std::to_string(kMostPixels / 1000000) + " million";
    case PictureProblem::Kind::kTooLarge:
      return "decoding its " + Pixels(problem) + " would take more memory than a run may use";
    case PictureProblem::Kind::kNotAPicture:
      if (problem.detail.empty()) return "not a picture: the file is empty";
      return "not a picture: its first bytes are those of no " + problem.detail + " file";
    case PictureProblem::Kind::kUnsupported:
      return "unsupported here: its format, " + problem.format +
             ", is read for photo albums (--photos) only";
    case PictureProblem::Kind::kDamaged:
      return "damaged or truncated: its " + problem.format + " data cannot be decoded" +
             (problem.detail.empty() ? "" : " (" + problem.detail + ")");
    case PictureProblem::Kind::kOverbuilt:
      return "too large to decode: " + problem.detail;
    case PictureProblem::Kind::kCannotDecode:
      break;
  }
  return problem.detail;
}

// What a rendition is called, and what the page does without it.
struct RenditionWords {
  const char* missing;  // "no thumbnail for"
  const char* instead;  // "its cell shows the picture itself"
};

RenditionWords WordsFor(RenditionKind kind) {
  switch (kind) {
    case RenditionKind::kThumbnail:
    case RenditionKind::kSmallThumbnail:
      break;
    case RenditionKind::kViewCopy:
      return {"no JPEG copy of", "its link opens the picture itself"};
    case RenditionKind::kScreen:
    case RenditionKind::kLargeScreen:
      return {"no screen-sized copy of", "its view page shows the picture itself"};
    case RenditionKind::kViewPage:
      return {"no view page for", "its cell opens the picture itself"};
  }
  return {"no thumbnail for", "its cell shows the picture itself"};
}

// What the picture's cell does without the file: shows the picture, or,
// without its view copy, links it.
std::string NoThumbnailFor(const RenditionNotice& notice, const std::string& why) {
  const RenditionWords words = WordsFor(notice.rendition);
  return std::string(words.missing) + " \"" + notice.picture + "\": " + why + "; " + words.instead;
}

}  // namespace

std::string NoticeText(const RenditionNotice& notice) {
  using Kind = RenditionNotice::Kind;
  switch (notice.kind) {
    case Kind::kNoFolder:
      if (notice.status.op() == Status::Op::kNotAFile)
        return "no thumbnails: " + notice.status.path() +
               " is not a folder (a link or a file is in its place); it is left alone";
      return "no thumbnails: " + StatusText(notice.status);
    case Kind::kNoMaker:
      return "no thumbnails: " + notice.problem.detail;
    case Kind::kCannotRecord:
      return "cannot record the thumbnails: " + StatusText(notice.status);
    case Kind::kRecordUnread:
      return "cannot read " + StatusText(notice.status) + "; the files it lists are left alone";
    case Kind::kRecordEntries:
      return "ignored " + std::to_string(notice.count) + " of the entries of " + notice.file +
             ": they name no file of its folder";
    case Kind::kNotOurs:
      return std::string(WordsFor(notice.rendition).missing) + " \"" + notice.picture +
             "\": " + notice.file + " is not one this program made; it is left alone";
    case Kind::kNoPicture:
      return NoThumbnailFor(notice, StatusText(notice.status));
    case Kind::kCannotDecode:
      return NoThumbnailFor(notice, ProblemText(notice.problem));
    case Kind::kCannotWrite:
      return NoThumbnailFor(notice, "writing it failed: " + StatusText(notice.status));
    case Kind::kCannotRemove:
      return "cannot remove " + StatusText(notice.status);
  }
  return {};
}

}  // namespace lumenfold::thumbs
