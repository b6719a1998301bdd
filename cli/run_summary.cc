#include "run_summary.h"

#include <initializer_list>

namespace lumenfold::cli {
namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Made(const RenditionTally& tally) {
  return std::to_string(tally.made) + " made, " + std::to_string(tally.kept) + " kept, " +
         std::to_string(tally.removed) + " removed";
}

// The renditions of several kinds, told as one.
RenditionTally Sum(const RenditionCounts& counts, std::initializer_list<RenditionKind> kinds) {
  RenditionTally sum;
  for (const RenditionKind kind : kinds) {
    sum.made += counts[kind].made;
    sum.kept += counts[kind].kept;
    sum.removed += counts[kind].removed;
  }
  return sum;
}

}  // namespace

std::string SummaryText(const AlbumSummary& summary) {
  std::string text = "wrote " + summary.page_path + ": " +
                     Count(summary.pictures, "picture", "pictures") + ", " +
                     Count(summary.other_entries, "other entry", "other entries");
  if (const auto& counts = summary.renditions) {
    text += "; thumbnails: " +
            Made(Sum(*counts, {RenditionKind::kThumbnail, RenditionKind::kSmallThumbnail}));
    const RenditionTally copies = Sum(
        *counts, {RenditionKind::kViewCopy, RenditionKind::kScreen, RenditionKind::kLargeScreen});
    if (copies != RenditionTally{}) text += "; JPEG copies: " + Made(copies);
    if (const RenditionTally& pages = (*counts)[RenditionKind::kViewPage];
        pages != RenditionTally{})
      text += "; view pages: " + Made(pages);
  }
  return text;
}

}  // namespace lumenfold::cli
