// The list of files the program made in a thumbnail folder, so that it
// replaces and removes those and never anything else.
#ifndef LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MANIFEST_H_
#define LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MANIFEST_H_

#include <map>
#include <string>

namespace lumenfold::thumbs {

// The manifest's name inside the thumbnail folder. It begins with a dot, and
// no thumbnail's name does.
inline constexpr char kManifestName[] = ".lumenfold-thumbs";

// A stamp no made thumbnail has: the file is claimed but not yet made whole.
inline constexpr char kPendingStamp[] = "-";

// Thumbnail file name to the stamp of the picture and recipe it was made
// from (kPendingStamp while it is being made).
using Manifest = std::map<std::string, std::string>;

// The manifest in `folder` (ending in '/'); empty when there is none or it
// cannot be read.
Manifest ReadManifest(const std::string& folder);

// Replaces the manifest in `folder` in one step. False, with the system's
// word in `reason`, when it could not be written.
bool WriteManifest(const std::string& folder, const Manifest& manifest, std::string* reason);

// Bytes that would break a line of the manifest, written as %XX.
std::string EscapeField(const std::string& field);
std::string UnescapeField(const std::string& field);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MANIFEST_H_
