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

}  // namespace

std::string SummaryText(const AlbumSummary& summary) {
  const std::string pictures =
      Fill(TrN("%s picture", "%s pictures", summary.pictures), {Number(summary.pictures)});
  const std::string others = Fill(TrN("%s other entry", "%s other entries", summary.other_entries),
                                  {Number(summary.other_entries)});
  // TRANSLATORS: the page, its pictures ("48 pictures") and its other entries.
  std::string text = Fill(Tr("wrote %s: %s, %s"), {summary.page_path, pictures, others});
  if (const auto& counts = summary.renditions) {
    text += Fill(Tr("; thumbnails: %s"),
                 {Made(Sum(*counts, {RenditionKind::kThumbnail, RenditionKind::kSmallThumbnail}))});
    const RenditionTally copies = Sum(
        *counts, {RenditionKind::kViewCopy, RenditionKind::kScreen, RenditionKind::kLargeScreen});
    if (copies != RenditionTally{}) text += Fill(Tr("; JPEG copies: %s"), {Made(copies)});
    if (const RenditionTally& pages = (*counts)[RenditionKind::kViewPage];
        pages != RenditionTally{})
      text += Fill(Tr("; view pages: %s"), {Made(pages)});
  }
  return text;
}

}  // namespace lumenfold::cli
