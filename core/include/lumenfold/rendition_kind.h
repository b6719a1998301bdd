// The kinds of file the program makes from a picture (or a video) for its page, and how
// many of each a run made, kept and removed.
#ifndef LUMENFOLD_RENDITION_KIND_H_
#define LUMENFOLD_RENDITION_KIND_H_

#include <array>
#include <cstddef>

namespace lumenfold {

enum class RenditionKind {
  kThumbnail,  // What the page's cell shows: the picture shrunk into the layout's box.
  kViewCopy,   // What the cell links instead of a picture browsers do not display: a JPEG.
  // The photo album's alone:
  kSmallThumbnail,  // The thumbnail at the box's own size, for screens of one pixel a pixel.
  kScreen,          // The picture for a phone's screen: a JPEG, 1280 pixels on its long side.
  kLargeScreen,     // The same for a large screen: 2560 pixels.
  kViewPage,        // The page that shows one picture, with its neighbours a tap away.
  kWebCopy,         // A video's copy that browsers play, where they cannot play the video.
};

inline constexpr std::size_t kRenditionKindCount = 7;

// What a run did with the renditions of one kind.
struct RenditionTally {
  std::size_t made = 0;     // Made by this run.
  std::size_t kept = 0;     // Already there, made from the picture as it is.
  std::size_t removed = 0;  // Made by an earlier run for a picture no longer on the page.
  bool operator==(const RenditionTally&) const = default;
};

struct RenditionCounts {
  std::array<RenditionTally, kRenditionKindCount> of{};

  RenditionTally& operator[](RenditionKind kind) { return of[static_cast<std::size_t>(kind)]; }
  const RenditionTally& operator[](RenditionKind kind) const {
    return of[static_cast<std::size_t>(kind)];
  }
  bool operator==(const RenditionCounts&) const = default;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_RENDITION_KIND_H_
