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

// A subfolder's path as the user would type it: after the folder as typed,
// or alone where that is the folder the program runs in.
std::string SubfolderPath(const std::string& folder, const std::string& relative) {
  if (folder.empty() || folder == "." || folder == "./") return relative;
  return folder + (folder.back() == '/' ? "" : "/") + relative;
}

// What to do about pictures in subfolders: the one place that says it, so
// that an option to take them in would be named here.
std::string SubfolderAdvice(std::int32_t count) {
  return count == 1 ? "run lumenfold-cli on it" : "run lumenfold-cli on each";
}

std::string SubfoldersText(const std::string& folder, const PictureFolders& subfolders) {
  const std::string first = SubfolderPath(folder, subfolders.first);
  if (subfolders.count == 1 && !subfolders.more)
    return "its subfolder " + first + " holds pictures: " + SubfolderAdvice(1);
  return (subfolders.more ? "at least " : "") + std::to_string(subfolders.count) +
         (subfolders.count == 1 ? " subfolder holds" : " subfolders hold") + " pictures (e.g. " +
         first + "): " + SubfolderAdvice(subfolders.count);
}

}  // namespace

std::string LeftOutText(const PhotosLeftOut& left_out) {
  const std::int64_t total = left_out.Total();
  if (total == 0) return "";
  std::string formats;
  for (std::size_t i = 0; i < kPictureFormats.size(); ++i) {
    if (left_out.by_format[i] == 0) continue;
    if (!formats.empty()) formats += ", ";
    formats += kPictureFormats[i].label;
  }
  return std::to_string(total) + (total == 1 ? " photo" : " photos") + " left out (" + formats +
         "); --photos shows " + (total == 1 ? "it" : "them");
}

std::string NothingToProcessText(const std::string& folder, const MissedPictures& missed) {
  std::string text = "no file to process in " + folder;
  const std::string left_out = LeftOutText(missed.left_out);
  if (!left_out.empty()) text += ": " + left_out;
  if (missed.subfolders.count > 0)
    text += (left_out.empty() ? ", but " : "; and ") + SubfoldersText(folder, missed.subfolders);
  return text;
}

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
