// What a picture says about itself, beside its pixels: the caption its
// photographer gave it and the moment it was taken, from the metadata
// blocks the decoder found. Only bytes in memory are read, so this runs
// wherever the decoding does, sandboxed or not.
#ifndef LUMENFOLD_IMAGING_PICTURE_METADATA_H_
#define LUMENFOLD_IMAGING_PICTURE_METADATA_H_

#include <string>
#include <string_view>

namespace lumenfold::thumbs {

// The raw blocks as libvips hands them over; any may be empty.
struct MetadataBlocks {
  std::string_view exif;  // "exif-data": TIFF-structured EXIF, with or without "Exif\0\0" first.
  std::string_view xmp;   // "xmp-data": the XMP packet's text.
  std::string_view iptc;  // "iptc-data": Photoshop resource blocks, or IPTC records alone.
  std::string_view image_description;  // A TIFF's "image-description".
};

struct PictureMetadata {
  // One paragraph of valid UTF-8 as CleanCaption() makes it; "" when the
  // picture has none, or only a text its camera writes into every picture.
  std::string caption;
  // "YYYY-MM-DDTHH:MM:SS", with "+HH:MM" or "-HH:MM" after when the picture
  // tells its offset from UTC; "" when the moment is unknown or no real one.
  std::string date_taken;

  bool operator==(const PictureMetadata&) const = default;
};

// The caption and the moment the picture was taken, from `blocks`.
//
// The caption is the first real one of: XMP's dc:description (its
// x-default text, else another language's), IPTC's Caption-Abstract,
// EXIF's ImageDescription, the TIFF's image description. The moment is
// EXIF's DateTimeOriginal with OffsetTimeOriginal, and nothing else.
// A block larger than 1 MiB, or one that does not parse, gives nothing;
// the others still count. Safe to call from several threads at once.
PictureMetadata ReadPictureMetadata(const MetadataBlocks& blocks);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_PICTURE_METADATA_H_
