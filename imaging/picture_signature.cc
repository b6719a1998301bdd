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

}  // namespace

const PictureFormat* SignatureFormat(std::string_view head) {
  const std::string_view label = Label(head.substr(0, kSignatureBytes));
  if (label.empty()) return nullptr;
  for (const PictureFormat& format : kPictureFormats)
    if (format.label == label) return &format;
  return nullptr;
}

}  // namespace lumenfold::thumbs
