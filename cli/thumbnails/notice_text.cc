/*
 * Turns a RenditionNotice into one translated sentence for the user. NoticeText switches on the
 * notice's kind. The kinds about one picture's missing rendition go through NoThumbnailFor, which
 * joins three parts: what is missing, why, and what the page does instead. WordsFor picks the
 * first and last parts, and uses the video wording when VideoFormatOf finds a format for the
 * picture's name. The reason comes from StatusText for a file status or from ProblemText for a
 * decoding problem. RenditionWords holds English phrases that are passed to Tr only where they are
 * filled, and Fill assembles every sentence from %s formats.
 */
#include "notice_text.h"

#include "lumenfold/entry_kind.h"
#include "translation.h"

namespace lumenfold::thumbs {
namespace {

using cli::Fill;
using cli::N_;
using cli::Number;
using cli::Tr;

// "a.jpg is not a regular file", "open a.jpg: Permission denied", ...
std::string StatusText(const Status& status) {
  // Only kNotAFile and kTooLarge get a sentence of their own that translators can reword; any
  // other op is shown as the path, a colon and the status's reason.
  switch (status.op()) {
    case Status::Op::kNotAFile:
      return Fill(Tr("%s is not a regular file"), {status.path()});
    case Status::Op::kTooLarge:
      return Fill(Tr("%s is too large"), {status.path()});
    default:
      return status.path() + ": " + status.reason();
  }
}

std::string Pixels(const PictureProblem& problem) {
  // Number groups the digits as the locale does, so a 12000 by 9000 picture may read "12,000x9,000
  // pixels" where the separator is a comma.
  return Fill(Tr("%sx%s pixels"), {Number(problem.width), Number(problem.height)});
}

std::string ProblemText(const PictureProblem& problem) {
  switch (problem.kind) {
    case PictureProblem::Kind::kTooManyPixels:
      // Integer division shows the limit in whole millions, rounded down.
      return Fill(Tr("it declares %s, more than %s million"),
                  {Pixels(problem), Number(kMostPixels / 1000000)});
    case PictureProblem::Kind::kTooLarge:
      return Fill(Tr("decoding its %s would take more memory than a run may use"),
                  {Pixels(problem)});
    case PictureProblem::Kind::kNotAPicture:
      // An empty detail is worded as an empty file; otherwise the detail fills in the format name
      // of the sentence.
      if (problem.detail.empty()) return Tr("not a picture: the file is empty");
      return Fill(Tr("not a picture: its first bytes are those of no %s file"), {problem.detail});
    case PictureProblem::Kind::kUnsupported:
      return Fill(Tr("unsupported here: its format, %s, is read for photo albums (--photos) only"),
                  {problem.format});
    case PictureProblem::Kind::kDamaged:
      if (problem.detail.empty())
        return Fill(Tr("damaged or truncated: its %s data cannot be decoded"), {problem.format});
      return Fill(Tr("damaged or truncated: its %s data cannot be decoded (%s)"),
                  {problem.format, problem.detail});
    case PictureProblem::Kind::kOverbuilt:
      return Fill(Tr("too large to decode: %s"), {problem.detail});
    case PictureProblem::Kind::kTookTooLong:
      return Tr("decoding it took too long");
    case PictureProblem::Kind::kNeededTooMuchMemory:
      return Tr("decoding it needed too much memory");
    case PictureProblem::Kind::kDecoderCrashed:
      return Tr("the decoder crashed");
    case PictureProblem::Kind::kBrokenAnswer:
      return Tr("the decoder gave a broken answer");
    // kCannotDecode leaves the switch and shows its detail as it stands, without translation.
    case PictureProblem::Kind::kCannotDecode:
      break;
  }
  return problem.detail;
}

// What a rendition is called, and what the page does without it.
struct RenditionWords {
  const char* missing;  // "no thumbnail for \"%s\"", the picture's name.
  const char* instead;  // "its cell shows the picture itself"
};

// A video's renditions: its poster, the player's, its page and its web copy.
RenditionWords VideoWordsFor(RenditionKind kind) {
  // The four thumbnail-like kinds break to the poster wording below, so a video's thumbnail, small
  // thumbnail, view copy or large screen all read "no poster for ...".
  switch (kind) {
    case RenditionKind::kThumbnail:
    case RenditionKind::kSmallThumbnail:
    case RenditionKind::kViewCopy:
    case RenditionKind::kLargeScreen:
      break;
    case RenditionKind::kScreen:
      return {N_("no poster for the player of \"%s\""),
              N_("its player shows no picture until it plays")};
    case RenditionKind::kViewPage:
      return {N_("no view page for \"%s\""), N_("its cell opens the video itself")};
    case RenditionKind::kWebCopy:
      return {N_("no web copy of \"%s\""),
              N_("its view page plays the video itself, which some browsers cannot")};
  }
  return {N_("no poster for \"%s\""), N_("its cell offers the video for download")};
}

RenditionWords WordsFor(RenditionKind kind, const std::string& picture) {
  // For a name VideoFormatOf finds a format for, every kind takes the video wording, including
  // kWebCopy, which the picture branch below sends to the thumbnail wording.
  if (VideoFormatOf(picture) != nullptr) return VideoWordsFor(kind);
  switch (kind) {
    case RenditionKind::kThumbnail:
    case RenditionKind::kSmallThumbnail:
      break;
    case RenditionKind::kViewCopy:
      return {N_("no JPEG copy of \"%s\""), N_("its link opens the picture itself")};
    case RenditionKind::kScreen:
    case RenditionKind::kLargeScreen:
      return {N_("no screen-sized copy of \"%s\""), N_("its view page shows the picture itself")};
    case RenditionKind::kViewPage:
      return {N_("no view page for \"%s\""), N_("its cell opens the picture itself")};
    case RenditionKind::kWebCopy:  // Only a video has one.
      break;
  }
  return {N_("no thumbnail for \"%s\""), N_("its cell shows the picture itself")};
}

// What the picture's cell does without the file: shows the picture, or,
// without its view copy, links it.
std::string NoThumbnailFor(const RenditionNotice& notice, const std::string& why) {
  // With a picture "a.jpg" and a crashed decoder this gives "no thumbnail for "a.jpg": the decoder
  // crashed; its cell shows the picture itself".
  const RenditionWords words = WordsFor(notice.rendition, notice.picture);
  // TRANSLATORS: which file is missing, why, and what the page does instead.
  return Fill(Tr("%s: %s; %s"),
              {Fill(Tr(words.missing), {notice.picture}), why, Tr(words.instead)});
}

}  // namespace

std::string NoticeText(const RenditionNotice& notice) {
  using Kind = RenditionNotice::Kind;
  switch (notice.kind) {
    case Kind::kNoFolder:
      // kNotAFile on the folder means something other than a folder stands at its path. The
      // sentence says so, and that it is left alone, instead of StatusText's "is not a regular
      // file".
      if (notice.status.op() == Status::Op::kNotAFile)
        return Fill(Tr("no thumbnails: %s is not a folder (a link or a file is in its place); "
                       "it is left alone"),
                    {notice.status.path()});
      return Fill(Tr("no thumbnails: %s"), {StatusText(notice.status)});
    case Kind::kNoMaker:
      return Fill(Tr("no thumbnails: %s"), {notice.problem.detail});
    case Kind::kCannotRecord:
      return Fill(Tr("cannot record the thumbnails: %s"), {StatusText(notice.status)});
    case Kind::kRecordUnread:
      return Fill(Tr("cannot read %s; the files it lists are left alone"),
                  {StatusText(notice.status)});
    case Kind::kRecordEntries:
      return Fill(Tr("ignored %s of the entries of %s: they name no file of its folder"),
                  {Number(notice.count), notice.file});
    case Kind::kNotOurs:
      // kNotOurs reuses only the first half of WordsFor and names the file found there in place of
      // a reason, without saying what the page does instead.
      return Fill(Tr("%s: %s is not one this program made; it is left alone"),
                  {Fill(Tr(WordsFor(notice.rendition, notice.picture).missing), {notice.picture}),
                   notice.file});
    case Kind::kNoPicture:
      return NoThumbnailFor(notice, StatusText(notice.status));
    case Kind::kCannotDecode:
      return NoThumbnailFor(notice, ProblemText(notice.problem));
    case Kind::kCannotWrite:
      return NoThumbnailFor(notice, Fill(Tr("writing it failed: %s"), {StatusText(notice.status)}));
    case Kind::kCannotRemove:
      return Fill(Tr("cannot remove %s"), {StatusText(notice.status)});
  }
  // Reached only when notice.kind holds a value that no case names; the notice then has no words.
  return {};
}

}  // namespace lumenfold::thumbs
