#include "picture_signature.h"

#include <array>
#include <cstdint>

namespace lumenfold::thumbs {
namespace {

using namespace std::string_view_literals;

std::uint32_t BigEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The format an ftyp brand names, by the label of its row; "" for a brand
// of no picture format (an MP4 video's "isom").
std::string_view BrandLabel(std::string_view brand) {
  struct Brand {
    std::string_view brand;
    std::string_view label;
  };
  static constexpr std::array<Brand, 10> kBrands = {{
      {"avif"sv, "AVIF"sv},
      {"avis"sv, "AVIF"sv},
      {"heic"sv, "HEIC"sv},
      {"heix"sv, "HEIC"sv},
      {"heim"sv, "HEIC"sv},
      {"heis"sv, "HEIC"sv},
      {"hevc"sv, "HEIC"sv},
      {"hevx"sv, "HEIC"sv},
      {"mif1"sv, "HEIF"sv},
      {"msf1"sv, "HEIF"sv},
  }};
  for (const Brand& known : kBrands)
    if (known.brand == brand) return known.label;
  return {};
}

// A HEIF file begins with its ftyp box: its size, "ftyp", the major brand,
// a minor version, then compatible brands. The major brand decides; else
// the first compatible brand that names a format (an AVIF's major brand
// may be "mif1" with "avif" among the others, so a specific one wins over
// the generic HEIF brands).
std::string_view HeifLabel(std::string_view head) {
  if (head.size() < 16 || head.substr(4, 4) != "ftyp"sv) return {};
  const std::uint32_t size = BigEndian32(head);
  if (size < 16 || size % 4 != 0) return {};
  const std::string_view box = head.substr(0, size);  // What of it `head` holds.
  const std::string_view major = BrandLabel(box.substr(8, 4));
  if (!major.empty() && major != "HEIF"sv) return major;
  std::string_view generic = major;
  for (std::size_t at = 16; at + 4 <= box.size(); at += 4) {
    const std::string_view label = BrandLabel(box.substr(at, 4));
    if (label.empty()) continue;
    if (label != "HEIF"sv) return label;
    generic = label;
  }
  return generic;
}

// The label of the format `head` begins with, or "".
std::string_view Label(std::string_view head) {
  struct Signature {
    std::string_view label;
    std::string_view bytes;
    std::size_t at;  // Where the bytes stand.
  };
  static constexpr std::array<Signature, 11> kSignatures = {{
      {"JPEG"sv, "\xFF\xD8\xFF"sv, 0},
      {"PNG"sv, "\x89PNG\r\n\x1A\n"sv, 0},
      {"GIF"sv, "GIF87a"sv, 0},
      {"GIF"sv, "GIF89a"sv, 0},
      {"WebP"sv, "WEBP"sv, 8},  // After "RIFF" and the size, below.
      {"TIFF"sv, "II*\0"sv, 0},
      {"TIFF"sv, "MM\0*"sv, 0},
      {"TIFF"sv, "II+\0"sv, 0},  // BigTIFF.
      {"TIFF"sv, "MM\0+"sv, 0},
      {"JPEG XL"sv, "\xFF\x0A"sv, 0},
      {"JPEG XL"sv, "\0\0\0\x0CJXL \r\n\x87\n"sv, 0},
  }};
  for (const Signature& signature : kSignatures) {
    if (head.size() < signature.at + signature.bytes.size()) continue;
    if (head.substr(signature.at, signature.bytes.size()) != signature.bytes) continue;
    if (signature.label == "WebP"sv && head.substr(0, 4) != "RIFF"sv) continue;
    return signature.label;
  }
  return HeifLabel(head);
}

// The video container an ftyp brand names, by the label of its row; "" for
// any other brand.
std::string_view VideoBrandLabel(std::string_view brand) {
  if (brand == "qt  "sv) return "QuickTime"sv;
  if (brand.substr(0, 3) == "3gp"sv || brand.substr(0, 3) == "3g2"sv ||
      brand.substr(0, 3) == "3gg"sv)
    return "3GP"sv;
  static constexpr std::array<std::string_view, 15> kMp4 = {
      "isom"sv, "iso2"sv, "iso4"sv, "iso5"sv, "iso6"sv, "mp41"sv, "mp42"sv, "mp71"sv,
      "avc1"sv, "M4V "sv, "M4VH"sv, "M4VP"sv, "MSNV"sv, "dash"sv, "XAVC"sv};
  for (const std::string_view known : kMp4)
    if (known == brand) return "MP4"sv;
  return {};
}

// An ISO BMFF video: the major brand decides; else the first compatible
// brand that names a video container.
std::string_view IsoVideoLabel(std::string_view head) {
  if (head.size() < 16 || head.substr(4, 4) != "ftyp"sv) return {};
  const std::uint32_t size = BigEndian32(head);
  if (size < 16 || size % 4 != 0) return {};
  const std::string_view box = head.substr(0, size);
  if (const std::string_view major = VideoBrandLabel(box.substr(8, 4)); !major.empty())
    return major;
  for (std::size_t at = 16; at + 4 <= box.size(); at += 4)
    if (const std::string_view label = VideoBrandLabel(box.substr(at, 4)); !label.empty())
      return label;
  return {};
}

// A QuickTime movie written before ftyp boxes: its first box is the movie
// itself, its media data, or the "wide" box that precedes them.
std::string_view OldQuickTimeLabel(std::string_view head) {
  if (head.size() < 8) return {};
  const std::uint32_t size = BigEndian32(head);
  const std::string_view type = head.substr(4, 4);
  if (size != 0 && size < 8) return {};
  return type == "moov"sv || type == "wide"sv || type == "mdat"sv ? "QuickTime"sv
                                                                  : std::string_view();
}

// An EBML header: its ID, then elements of which DocType (ID 0x4282) says
// which kind of Matroska file it is. Element sizes of one byte are all a
// DocType element of these names ever takes.
std::string_view EbmlLabel(std::string_view head) {
  if (head.substr(0, 4) != "\x1A\x45\xDF\xA3"sv) return {};
  const std::size_t at = head.find("\x42\x82"sv, 4);
  if (at == std::string_view::npos || at + 3 > head.size() || at > 64) return {};
  const auto size_byte = static_cast<unsigned char>(head[at + 2]);
  if ((size_byte & 0x80) == 0) return {};
  const std::string_view doc_type = head.substr(at + 3, size_byte & 0x7F);
  if (doc_type == "webm"sv) return "WebM"sv;
  if (doc_type == "matroska"sv) return "Matroska"sv;
  return {};
}

}  // namespace

const VideoFormat* SignatureVideo(std::string_view head) {
  head = head.substr(0, kSignatureBytes);
  if (!Label(head).empty()) return nullptr;
  std::string_view label = IsoVideoLabel(head);
  if (label.empty() && (head.size() < 8 || head.substr(4, 4) != "ftyp"sv))
    label = OldQuickTimeLabel(head);
  if (label.empty()) label = EbmlLabel(head);
  for (const VideoFormat& format : kVideoFormats)
    if (!label.empty() && format.label == label) return &format;
  return nullptr;
}

const PictureFormat* SignatureFormat(std::string_view head) {
  const std::string_view label = Label(head.substr(0, kSignatureBytes));
  if (label.empty()) return nullptr;
  for (const PictureFormat& format : kPictureFormats)
    if (format.label == label) return &format;
  return nullptr;
}

}  // namespace lumenfold::thumbs
