// What the thumbnails ask of an image library: one thumbnail's bytes from
// one picture's. The host's is the libvips module of lumenfold-cli.
#ifndef LUMENFOLD_THUMBNAIL_MAKER_H_
#define LUMENFOLD_THUMBNAIL_MAKER_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lumenfold/file_system.h"
#include "lumenfold/picture_note.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold {

// Why a picture got no thumbnail bytes.
struct PictureProblem {
  enum class Kind {
    kCannotDecode,   // The library failed on it: `detail` is its one line.
    kTooManyPixels,  // Its header declares more than kMostPixels.
    kTooLarge,       // Decoding it would take more memory than a run may use.
    kNotAPicture,    // Its first bytes are those of no format: `detail` lists those read.
    kUnsupported,    // A picture of `format`, which this album does not read.
    kDamaged,        // A `format` picture that is truncated or broken; `detail` may say how.
    kOverbuilt,      // Its structure is far beyond what its pixels need: `detail` says how.
    kTookTooLong,    // Its decoding passed the time a picture may take.
    kNeededTooMuchMemory,  // Its decoding passed the memory a picture may take.
    kDecoderCrashed,       // The decoder ended while at it.
    kBrokenAnswer,         // The decoder answered nonsense.
  };
  Kind kind = Kind::kCannotDecode;
  std::string detail;
  std::string format;  // The format its first bytes say it is ("HEIC"), where known.
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Pictures that declare more pixels than this are refused from their header.
inline constexpr std::uint64_t kMostPixels = 200'000'000;

// A video's web copy is at most this many pixels on its long side.
inline constexpr int kWebCopyLongSide = 1920;

class ThumbnailMaker {
 public:
  virtual ~ThumbnailMaker() = default;
  // The encoded thumbnail of the picture read from `picture`: decoded at
  // reduced size where the format allows it, turned upright by its EXIF
  // orientation, fitted inside the style's box in its own proportions and
  // never enlarged, centred, the rest painted in the background colour or
  // left transparent; no metadata. Safe to call from several threads at
  // once; memory stays bounded whatever the pictures declare.
  virtual bool Make(InputFile& picture, const ThumbnailStyle& style, std::string* bytes,
                    PictureProblem* problem) = 0;
  // Every rendition of `styles` from one reading of the picture: decoded
  // once, at the size the largest needs, and the others made from that.
  // `bytes` gets one file per style, in their order. For a video (one of
  // kVideoFormats, in a photo album) they are its poster: a frame from its
  // first seconds, upright by the stream's rotation.
  virtual bool MakeSeveral(InputFile& picture, const std::vector<ThumbnailStyle>& styles,
                           std::vector<std::string>* bytes, PictureProblem* problem) {
    bytes->assign(styles.size(), std::string());
    for (std::size_t i = 0; i < styles.size(); ++i)
      if (!Make(picture, styles[i], &(*bytes)[i], problem) || picture.Seek(0, SEEK_SET) != 0)
        return false;
    return true;
  }
  // What the picture's header and metadata tell (its upright size, its
  // caption and the date it was taken; for a video also its length and
  // whether browsers play it), without decoding its pixels. False,
  // with the problem, for a file that is no picture of `reads` or declares
  // more than kMostPixels.
  virtual bool Inspect(InputFile& picture, PictureSet reads, PictureNote* note,
                       PictureProblem* problem) {
    (void)picture;
    (void)reads;
    *note = PictureNote();
    (void)problem;
    return true;
  }
  // The copy of the video read from `video` that browsers play: H.264 and
  // AAC in MP4, its long side at most kWebCopyLongSide, upright, its index
  // first so that it plays while it loads; appended to `copy`, which the
  // caller commits. A video is inspected first: `note` is what Inspect()
  // told of it, its length bounding the time the copy may take.
  virtual bool MakeWebCopy(InputFile& video, const PictureNote& note, NewFile& copy,
                           PictureProblem* problem) {
    (void)video;
    (void)note;
    (void)copy;
    problem->kind = PictureProblem::Kind::kUnsupported;
    return false;
  }
  // Call at the end of every thread that made thumbnails.
  virtual void EndThread() = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_MAKER_H_
