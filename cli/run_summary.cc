#include "run_summary.h"

#include <initializer_list>

#include "translation.h"

namespace lumenfold::cli {
namespace {

std::string Made(const RenditionTally& tally) {
  // TRANSLATORS: how many files this run made, found up to date, removed.
  return Fill(Tr("%s made, %s kept, %s removed"),
              {Number(tally.made), Number(tally.kept), Number(tally.removed)});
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
  return count == 1 ? Tr("run lumenfold-cli on it, or --photos --recursive on the folder")
                    : Tr("run lumenfold-cli on each, or --photos --recursive on the folder");
}

std::string SubfoldersText(const std::string& folder, const PictureFolders& subfolders) {
  const std::string first = SubfolderPath(folder, subfolders.first);
  if (subfolders.count == 1 && !subfolders.more)
    return Fill(Tr("its subfolder %s holds pictures: %s"), {first, SubfolderAdvice(1)});
  const auto count = static_cast<unsigned long>(subfolders.count);
  const std::string text = subfolders.more
                               ? TrN("at least %s subfolder holds pictures (e.g. %s): %s",
                                     "at least %s subfolders hold pictures (e.g. %s): %s", count)
                               : TrN("%s subfolder holds pictures (e.g. %s): %s",
                                     "%s subfolders hold pictures (e.g. %s): %s", count);
  return Fill(text, {Number(count), first, SubfolderAdvice(subfolders.count)});
}

}  // namespace

std::string LeftOutText(const PhotosLeftOut& left_out) {
  const std::int64_t total = left_out.Total();
  if (total == 0) return "";
  std::string formats;
  const auto add = [&formats](std::int32_t count, std::string_view label) {
    if (count == 0) return;
    if (!formats.empty()) formats += ", ";
    formats += label;
  };
  for (std::size_t i = 0; i < kPictureFormats.size(); ++i)
    add(left_out.by_format[i], kPictureFormats[i].label);
  for (std::size_t i = 0; i < kVideoFormats.size(); ++i)
    add(left_out.videos_by_format[i], kVideoFormats[i].label);
  const auto videos = static_cast<unsigned long>(left_out.Videos());
  const auto photos = static_cast<unsigned long>(total) - videos;
  if (videos == 0)
    return Fill(TrN("%s photo left out (%s); --photos shows it",
                    "%s photos left out (%s); --photos shows them", photos),
                {Number(photos), formats});
  const std::string videos_text = Fill(TrN("%s video", "%s videos", videos), {Number(videos)});
  if (photos == 0)
    return Fill(
        TrN("%s left out (%s); --photos shows it", "%s left out (%s); --photos shows them", videos),
        {videos_text, formats});
  // TRANSLATORS: "3 photos and 2 videos left out (HEIC, MP4); ..."
  return Fill(Tr("%s and %s left out (%s); --photos shows them"),
              {Fill(TrN("%s photo", "%s photos", photos), {Number(photos)}), videos_text, formats});
}

std::string NothingToProcessText(const std::string& folder, const MissedPictures& missed) {
  const std::string left_out = LeftOutText(missed.left_out);
  const std::string subfolders =
      missed.subfolders.count > 0 ? SubfoldersText(folder, missed.subfolders) : "";
  if (!left_out.empty() && !subfolders.empty())
    return Fill(Tr("no file to process in %s: %s; and %s"), {folder, left_out, subfolders});
  if (!left_out.empty()) return Fill(Tr("no file to process in %s: %s"), {folder, left_out});
  if (!subfolders.empty())
    return Fill(Tr("no file to process in %s, but %s"), {folder, subfolders});
  return Fill(Tr("no file to process in %s"), {folder});
}

namespace {

std::string PicturesText(std::size_t pictures) {
  return Fill(TrN("%s picture", "%s pictures", pictures), {Number(pictures)});
}

std::string VideosText(std::size_t videos) {
  return Fill(TrN("%s video", "%s videos", videos), {Number(videos)});
}

std::string OthersText(std::size_t others) {
  return Fill(TrN("%s other entry", "%s other entries", others), {Number(others)});
}

// "; thumbnails: 3 made, 45 kept, 0 removed; view pages: ..."
std::string RenditionsText(const RenditionCounts& counts) {
  std::string text =
      Fill(Tr("; thumbnails: %s"),
           {Made(Sum(counts, {RenditionKind::kThumbnail, RenditionKind::kSmallThumbnail}))});
  const RenditionTally copies =
      Sum(counts, {RenditionKind::kViewCopy, RenditionKind::kScreen, RenditionKind::kLargeScreen});
  if (copies != RenditionTally{}) text += Fill(Tr("; JPEG copies: %s"), {Made(copies)});
  if (const RenditionTally& pages = counts[RenditionKind::kViewPage]; pages != RenditionTally{})
    text += Fill(Tr("; view pages: %s"), {Made(pages)});
  if (const RenditionTally& web = counts[RenditionKind::kWebCopy]; web != RenditionTally{})
    text += Fill(Tr("; web copies of videos: %s"), {Made(web)});
  return text;
}

}  // namespace

std::string SummaryText(const AlbumSummary& summary) {
  const std::string pictures = PicturesText(summary.pictures);
  const std::string others = OthersText(summary.other_entries);
  // TRANSLATORS: the page, its pictures ("48 pictures") and its other entries.
  std::string text = Fill(Tr("wrote %s: %s, %s"), {summary.page_path, pictures, others});
  if (summary.videos > 0) {
    // TRANSLATORS: the page, its pictures, its videos ("2 videos") and its other entries.
    text = Fill(Tr("wrote %s: %s, %s, %s"),
                {summary.page_path, pictures, VideosText(summary.videos), others});
  }
  if (const auto& counts = summary.renditions) text += RenditionsText(*counts);
  return text;
}

std::string TreeSummaryText(const std::string& folder, const TreeSummary& summary) {
  const RenditionTally pages{summary.made, summary.kept, summary.removed};
  // TRANSLATORS: the top folder, what became of its albums' pages ("3 made,
  // 9 kept, 1 removed"), then their pictures and other entries in all.
  std::string text = Fill(
      Tr("albums of %s: %s; in all %s, %s"),
      {folder, Made(pages), PicturesText(summary.pictures), OthersText(summary.other_entries)});
  if (summary.videos > 0) {
    // TRANSLATORS: the top folder, what became of its albums' pages, then
    // their pictures, videos ("2 videos") and other entries in all.
    text = Fill(Tr("albums of %s: %s; in all %s, %s, %s"),
                {folder, Made(pages), PicturesText(summary.pictures), VideosText(summary.videos),
                 OthersText(summary.other_entries)});
  }
  return text + RenditionsText(summary.renditions);
}

}  // namespace lumenfold::cli
