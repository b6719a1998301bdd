// Which picture of a page gets which thumbnail, and what is to be done for
// it: decided from what is known before anything is made.
#ifndef LUMENFOLD_CORE_SRC_THUMBNAIL_PLAN_H_
#define LUMENFOLD_CORE_SRC_THUMBNAIL_PLAN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/file_system.h"
#include "lumenfold/rendition_kind.h"
#include "renditions/thumbnail_record.h"

namespace lumenfold {

// What was found out about one file to be made from a picture of the page:
// its thumbnail, or its view copy.
struct PictureFacts {
  std::size_t entry = 0;    // The picture's index in the page's Names.
  RenditionKind kind = RenditionKind::kThumbnail;
  std::string file;         // The file's name in the thumbnail folder.
  std::string_view recipe;  // How it is made (ThumbnailStyle::Recipe).
  PathInfo picture;         // What the picture's name leads to.
  PathInfo thumbnail;       // What is at the file's name itself.
};

enum class ThumbnailAction {
  kKeep,       // The thumbnail is there and was made from the picture as it is.
  kMake,       // It is missing, or out of date, or being made, and ours to (re)place.
  kNotOurs,    // Something the program did not make holds the thumbnail's name.
  kNoPicture,  // The name leads to no regular file; the cell shows the name.
  kTwice,      // Another entry already has this thumbnail.
};

struct ThumbnailStep {
  std::size_t entry = 0;
  RenditionKind kind = RenditionKind::kThumbnail;
  std::string file;
  ThumbnailAction action = ThumbnailAction::kMake;
  std::string stamp;  // What the thumbnail is made from, when it is kept or made.
};

// One step per file, in the order given.
std::vector<ThumbnailStep> PlanThumbnails(const std::vector<PictureFacts>& pictures,
                                          const ThumbnailRecord& record);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_THUMBNAIL_PLAN_H_
