#include "run_summary.h"

namespace lumenfold::cli {
namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Made(const RenditionTally& tally) {
  return std::to_string(tally.made) + " made, " + std::to_string(tally.kept) + " kept, " +
         std::to_string(tally.removed) + " removed";
}

}  // namespace

std::string SummaryText(const AlbumSummary& summary) {
  std::string text = "wrote " + summary.page_path + ": " +
                     Count(summary.pictures, "picture", "pictures") + ", " +
                     Count(summary.other_entries, "other entry", "other entries");
  if (const auto& counts = summary.renditions) {
    text += "; thumbnails: " + Made((*counts)[RenditionKind::kThumbnail]);
    if (const RenditionTally& views = (*counts)[RenditionKind::kViewCopy];
        views != RenditionTally{})
      text += "; JPEG copies: " + Made(views);
  }
  return text;
}

}  // namespace lumenfold::cli
