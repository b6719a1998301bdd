// Which picture format a file is, told from its own first bytes rather than
// from its name or from the image library trying every loader it has: the
// library's sniffing reads a file of zeros to its end looking for a line.
#ifndef LUMENFOLD_IMAGING_PICTURE_SIGNATURE_H_
#define LUMENFOLD_IMAGING_PICTURE_SIGNATURE_H_

#include <cstddef>
#include <string_view>

#include "lumenfold/picture_formats.h"

namespace lumenfold::thumbs {

// How many of a file's first bytes SignatureFormat() looks at, at most:
// enough for an ftyp box with a long list of brands.
inline constexpr std::size_t kSignatureBytes = 256;

// The row of kPictureFormats whose signature `head` (the file's first
// bytes, fewer when the file is shorter) begins with, or nothing. HEIF
// files tell AVIF, HEIC and other HEIF pictures apart by their ftyp
// brands; JPEG XL is known as a bare codestream and in its container.
const PictureFormat* SignatureFormat(std::string_view head);

// The row of kVideoFormats whose container `head` begins with, or nothing:
// an ISO BMFF file by its ftyp brands (those of HEIF and AVIF pictures
// are pictures', never a video's), a QuickTime movie of the years before
// ftyp by its first box, WebM and Matroska by their EBML header's DocType.
const VideoFormat* SignatureVideo(std::string_view head);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_PICTURE_SIGNATURE_H_
