#include "lumenfold/entry_kind.h"

#include <algorithm>
#include <array>
#include <span>

#include "lumenfold/name_rules.h"
#include "names/wildcard.h"

namespace lumenfold {
namespace {

constexpr std::array<std::string_view, 2> kBackupExtensions = {".bak", ".BAK"};
constexpr std::array<std::string_view, 4> kPageExtensions = {".htm", ".HTM", ".html", ".HTML"};

bool MatchesOneOf(std::string_view name, std::span<const std::string_view> patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [name](std::string_view pattern) { return MatchesPattern(name, pattern); });
}

template <std::size_t N>
bool IsOneOf(std::string_view extension, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), extension) != list.end();
}

// `extension` is `lower` as it is, or with every letter upper case: ".jpg"
// and ".JPG", never ".Jpg".
bool IsInOneCase(std::string_view extension, std::string_view lower) {
  if (extension == lower) return true;
  if (extension.size() != lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const char c = lower[i];
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
    if (extension[i] != upper) return false;
  }
  return true;
}

// The pictures every album shows: the extensions of the JPEG and GIF
// formats' patterns ("*.jpg" gives ".jpg"), all lower or all upper case.
bool IsAlbumPictureExtension(std::string_view extension) {
  for (const PictureFormat& format : kPictureFormats) {
    if (format.shown_on != PictureSet::kJpegGif) continue;
    for (const std::string_view pattern : format.patterns)
      if (IsInOneCase(extension, pattern.substr(1))) return true;
  }
  return false;
}

constexpr auto kPhotoPatterns = PatternsShownOn<PictureSet::kPhotos>();

}  // namespace

// A listed name is a bare name, so only its dots matter: the extension is
// the tail from the last dot, whatever it holds ('\' and ':' are bytes of a
// name like any other), and a tail holding such a byte is in no list.
EntryKind ClassifyEntry(std::string_view name, std::string_view output_name) {
  if (name == output_name) return EntryKind::SkippedEntry;
  const std::string_view extension = Extension(name);
  if (IsOneOf(extension, kBackupExtensions)) return EntryKind::SkippedEntry;
  if (IsAlbumPictureExtension(extension)) return EntryKind::ImageEntry;
  if (IsOneOf(extension, kPageExtensions)) return EntryKind::LinkedPageEntry;
  return EntryKind::DownloadEntry;
}

// Photos and videos are the names the photo scan lists, so that whatever
// it lists the page shows as a picture or a video, and nothing else.
EntryKind ClassifyEntry(std::string_view name, std::string_view output_name, PictureSet pictures) {
  const EntryKind kind = ClassifyEntry(name, output_name);
  if (pictures == PictureSet::kJpegGif || kind != EntryKind::DownloadEntry) return kind;
  if (MatchesOneOf(name, kPhotoPatterns)) return EntryKind::ImageEntry;
  return VideoFormatOf(name) != nullptr ? EntryKind::VideoEntry : kind;
}

const VideoFormat* VideoFormatOf(std::string_view name) {
  for (const VideoFormat& format : kVideoFormats)
    if (MatchesOneOf(name, format.patterns)) return &format;
  return nullptr;
}

bool BrowsersDisplay(std::string_view name) {
  return std::none_of(kPictureFormats.begin(), kPictureFormats.end(),
                      [name](const PictureFormat& format) {
                        return !format.browsers_display && MatchesOneOf(name, format.patterns);
                      });
}

}  // namespace lumenfold
