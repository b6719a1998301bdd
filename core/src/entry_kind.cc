#include "lumenfold/entry_kind.h"

#include <algorithm>
#include <array>
#include <string>

#include "lumenfold/name_rules.h"

namespace lumenfold {
namespace {

constexpr std::array<std::string_view, 2> kBackupExtensions = {".bak", ".BAK"};
constexpr std::array<std::string_view, 6> kPictureExtensions = {".jpg",  ".JPG", ".jpeg",
                                                                ".JPEG", ".gif", ".GIF"};
constexpr std::array<std::string_view, 4> kPageExtensions = {".htm", ".HTM", ".html", ".HTML"};

// Lower case; compared with the extension's letters folded.
constexpr std::array<std::string_view, 6> kShownPhotoExtensions = {".jpg", ".jpeg", ".gif",
                                                                   ".png", ".webp", ".avif"};
constexpr std::array<std::string_view, 5> kCopiedPhotoExtensions = {".heic", ".heif", ".jxl",
                                                                    ".tif", ".tiff"};

std::string FoldedExtension(std::string_view name) {
  std::string extension(Extension(name));
  for (char& byte : extension)
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  return extension;
}

template <std::size_t N>
bool IsOneOf(std::string_view extension, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), extension) != list.end();
}

}  // namespace

// A listed name is a bare name, so only its dots matter. Where the original
// platform's rules would stop at a '\' or ':' after the last dot, the host's
// give a tail holding that byte; neither is in any list, so the kind agrees.
EntryKind ClassifyEntry(std::string_view name, std::string_view output_name) {
  if (name == output_name) return EntryKind::SkippedEntry;
  const std::string_view extension = Extension(name);
  if (IsOneOf(extension, kBackupExtensions)) return EntryKind::SkippedEntry;
  if (IsOneOf(extension, kPictureExtensions)) return EntryKind::ImageEntry;
  if (IsOneOf(extension, kPageExtensions)) return EntryKind::LinkedPageEntry;
  return EntryKind::DownloadEntry;
}

EntryKind ClassifyEntry(std::string_view name, std::string_view output_name, PictureSet pictures) {
  const EntryKind kind = ClassifyEntry(name, output_name);
  if (pictures == PictureSet::kJpegGif || kind != EntryKind::DownloadEntry) return kind;
  const std::string extension = FoldedExtension(name);
  if (IsOneOf(extension, kShownPhotoExtensions) || IsOneOf(extension, kCopiedPhotoExtensions))
    return EntryKind::ImageEntry;
  return kind;
}

bool BrowsersDisplay(std::string_view name) {
  return !IsOneOf(FoldedExtension(name), kCopiedPhotoExtensions);
}

}  // namespace lumenfold
