/*
 * Turns the facts gathered for each file to be made from a page's pictures into one step per file.
 * It keeps, makes or leaves a file by comparing the record's stamp with one built from the recipe
 * and the picture's current stamp.
 */
#include "renditions/thumbnail_plan.h"

#include <set>

namespace lumenfold {
namespace {

ThumbnailAction ActionFor(const PictureFacts& facts, const ThumbnailRecord& record,
                          const std::string& stamp) {
  if (facts.picture.kind != FileKind::kFile) return ThumbnailAction::kNoPicture;
  const auto made = record.find(facts.file);
  // A name the record lacks is made only when nothing is there; anything found at it belongs to
  // someone else.
  if (made == record.end()) {
    return facts.thumbnail.kind == FileKind::kMissing ? ThumbnailAction::kMake
                                                      : ThumbnailAction::kNotOurs;
  }
  // A recorded file is remade when its stamp differs or its name holds anything but a regular
  // file.
  const bool current = made->second == stamp && facts.thumbnail.kind == FileKind::kFile;
  return current ? ThumbnailAction::kKeep : ThumbnailAction::kMake;
}

}  // namespace

std::vector<ThumbnailStep> PlanThumbnails(const std::vector<PictureFacts>& pictures,
                                          const ThumbnailRecord& record) {
  std::vector<ThumbnailStep> steps;
  std::set<std::string_view> taken;
  for (const PictureFacts& facts : pictures) {
    ThumbnailStep step{facts.entry, facts.kind, facts.file, ThumbnailAction::kTwice, {}};
    // Only the first entry naming a file is judged; later ones stay kTwice with no stamp.
    if (taken.insert(facts.file).second) {
      step.stamp = ThumbnailStamp(facts.recipe, facts.picture.stamp);
      step.action = ActionFor(facts, record, step.stamp);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace lumenfold
