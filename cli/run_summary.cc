#include "run_summary.h"

#include <algorithm>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_writer.h"

namespace lumenfold::cli {
namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Pages linked and files offered for download: what the page lists besides
// its pictures (the page itself and backups are not on it).
std::size_t OtherEntries(const PageRequest& page) {
  const std::size_t walked =
      std::min(page.Names.size(), static_cast<std::size_t>(std::max(page.FileCount, 0)));
  std::size_t others = 0;
  for (std::size_t i = 0; i < walked; ++i) {
    const EntryKind kind = ClassifyEntry(page.Names[i], page.OutputName, page.Pictures);
    if (kind == EntryKind::LinkedPageEntry || kind == EntryKind::DownloadEntry) ++others;
  }
  return others;
}

std::string Made(std::size_t made, std::size_t kept, std::size_t removed) {
  return std::to_string(made) + " made, " + std::to_string(kept) + " kept, " +
         std::to_string(removed) + " removed";
}

}  // namespace

std::string SummaryText(const std::string& path, const PageRequest& page,
                        const ThumbnailCounts* thumbnails) {
  std::string text = "wrote " + path + ": " +
                     Count(PictureEntries(page).size(), "picture", "pictures") + ", " +
                     Count(OtherEntries(page), "other entry", "other entries");
  if (thumbnails != nullptr) {
    text += "; thumbnails: " + Made(thumbnails->made, thumbnails->kept, thumbnails->removed);
    const std::size_t views =
        thumbnails->views_made + thumbnails->views_kept + thumbnails->views_removed;
    if (views > 0) {
      text += "; JPEG copies: " +
              Made(thumbnails->views_made, thumbnails->views_kept, thumbnails->views_removed);
    }
  }
  return text;
}

}  // namespace lumenfold::cli
