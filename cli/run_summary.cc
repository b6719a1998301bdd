#include "run_summary.h"

namespace lumenfold::cli {
namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Made(std::size_t made, std::size_t kept, std::size_t removed) {
  return std::to_string(made) + " made, " + std::to_string(kept) + " kept, " +
         std::to_string(removed) + " removed";
}

}  // namespace

std::string SummaryText(const AlbumSummary& summary) {
  std::string text = "wrote " + summary.page_path + ": " +
                     Count(summary.pictures, "picture", "pictures") + ", " +
                     Count(summary.other_entries, "other entry", "other entries");
  if (const auto& counts = summary.renditions) {
    text += "; thumbnails: " + Made(counts->made, counts->kept, counts->removed);
    const std::size_t views = counts->views_made + counts->views_kept + counts->views_removed;
    if (views > 0) {
      text += "; JPEG copies: " + Made(counts->views_made, counts->views_kept, counts->views_removed);
    }
  }
  return text;
}

}  // namespace lumenfold::cli
