// Pictures whose structure is far beyond what their pixels need, refused
// from their headers before libvips decodes a byte: a few kilobytes can
// declare millions of strips, tiles or grid cells, and each costs the
// decoder time of its own.
#ifndef LUMENFOLD_IMAGING_STRUCTURE_CHECK_H_
#define LUMENFOLD_IMAGING_STRUCTURE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "lumenfold/file_system.h"

namespace lumenfold::thumbs {

// Whether the TIFF read from `picture` (from its start) is cut into far
// more strips or tiles than its size needs: more than kMostTiffPieces
// pieces of fewer than kLeastTiffPiecePixels pixels on average. `why` then
// says so in words. A file libtiff cannot read passes: libvips says why.
bool TiffOverbuilt(InputFile& picture, std::string* why);

inline constexpr unsigned long long kMostTiffPieces = 65536;
inline constexpr unsigned long long kLeastTiffPiecePixels = 4096;

// Whether the HEIF file read from `picture` (AVIF and HEIC too) holds more
// than kMostHeifItems items or properties, or a colour profile of more
// than `most_profile_bytes`: `why` then says so in words.
//
// libheif 1.15 takes time quadratic in the items (a grid of 19,600 cells
// takes minutes) and reads a property a byte at a time (a profile of 50 MB
// takes half a minute) while it parses the file, before any limit of its
// own applies; so the boxes that hold them are looked at here first, by
// their headers and counts alone. A photo holds a few hundred items at
// most: a grid of 512x512 cells for 200 million pixels needs 763.
bool HeifOverbuilt(InputFile& picture, std::size_t most_profile_bytes, std::string* why);

inline constexpr std::uint32_t kMostHeifItems = 4096;

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_STRUCTURE_CHECK_H_
