#include "picture_metadata.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <exiv2/error.hpp>
#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/jpgimage.hpp>
#include <exiv2/value.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <iterator>
#include <mutex>

#include "exif_date.h"
#include "lumenfold/caption_text.h"

namespace lumenfold::thumbs {
namespace {

// Larger blocks are no metadata a camera or a photo program writes, and are
// left unread rather than given to the parsers.
constexpr std::size_t kMaxBlockBytes = 1 << 20;

// What cameras write into every picture where a caption would go, compared
// without regard to case; blank ones are no caption anyway.
constexpr std::string_view kPlaceholderCaptions[] = {
    "OLYMPUS DIGITAL CAMERA",
    "SONY DSC",
    "DIGITAL CAMERA",
    "KODAK Digital Still Camera",
    "MINOLTA DIGITAL CAMERA",
    "SAMSUNG DIGITAL CAMERA",
    "Exif_JPEG_PICTURE",
    "LEICA",
    "Camera",
    "Default",
    "DCIM",
};

constexpr std::string_view kExifPrefix{"Exif\0\0", 6};
constexpr std::string_view kPhotoshopPrefix{"Photoshop 3.0\0", 14};
constexpr char kIptcMarker = 0x1C;
constexpr std::string_view kIptcUtf8 = "\x1B%G";  // The ISO 2022 escape IPTC declares UTF-8 by.

const Exiv2::byte* Bytes(std::string_view block) {
  return reinterpret_cast<const Exiv2::byte*>(block.data());
}

void LockXmpToolkit(void* lock, bool locks) {
  auto* mutex = static_cast<std::recursive_mutex*>(lock);
  if (locks) {
    mutex->lock();
  } else {
    mutex->unlock();
  }
}

// Exiv2 set up once, before its first use on any thread: its log, which
// would write to the terminal from inside a worker, muted, and the XMP
// toolkit started. The toolkit keeps process-wide state without locks of
// its own (decoding registers the namespaces it meets), so every use of it
// holds the lock returned, which it is given for its own registrations too.
std::recursive_mutex& SetUpExiv2() {
  static std::recursive_mutex xmp_lock;
  static const bool set_up = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(&LockXmpToolkit, &xmp_lock);
    return true;
  }();
  static_cast<void>(set_up);
  return xmp_lock;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// `bytes` cleaned, or "" when that leaves a camera's placeholder.
std::string RealCaption(std::string_view bytes) {
  std::string caption = CleanCaption(bytes);
  for (const std::string_view placeholder : kPlaceholderCaptions) {
    if (EqualsIgnoringCase(caption, placeholder)) return "";
  }
  return caption;
}

// A text field's bytes up to its first NUL, whatever type its writer gave
// it: a program may store ASCII's field as bytes.
std::string FieldBytes(const Exiv2::Value& value) {
  std::string bytes(static_cast<std::size_t>(std::max(value.size(), 0L)), '\0');
  value.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::bigEndian);
  return bytes.substr(0, bytes.find('\0'));
}

std::string Latin1AsUtf8(std::string_view latin1) {
  std::string utf8;
  for (const char c : latin1) utf8::append(static_cast<unsigned char>(c), std::back_inserter(utf8));
  return utf8;
}

std::string XmpCaption(std::string_view block) {
  while (!block.empty() && block.back() == '\0') block.remove_suffix(1);
  if (block.empty()) return "";
  const std::lock_guard lock(SetUpExiv2());
  Exiv2::XmpData xmp;
  if (Exiv2::XmpParser::decode(xmp, std::string(block)) != 0) return "";
  const auto found = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description"));
  if (found == xmp.end()) return "";
  const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&found->value());
  if (alternatives == nullptr) return RealCaption(found->toString());
  const auto& texts = alternatives->value_;
  if (const auto x_default = texts.find("x-default"); x_default != texts.end()) {
    if (std::string caption = RealCaption(x_default->second); !caption.empty()) return caption;
  }
  for (const auto& [language, text] : texts) {
    if (std::string caption = RealCaption(text); !caption.empty()) return caption;
  }
  return "";
}

// The IPTC records in `block`: all of it, or the one Photoshop resource
// that holds them; "" when there are none.
std::string_view IptcRecords(std::string_view block) {
  if (block.starts_with(kPhotoshopPrefix)) block.remove_prefix(kPhotoshopPrefix.size());
  if (block.empty() || block.front() == kIptcMarker) return block;
  const Exiv2::byte* record = nullptr;
  std::uint32_t header_size = 0;
  std::uint32_t data_size = 0;
  if (Exiv2::Photoshop::locateIptcIrb(Bytes(block), static_cast<long>(block.size()), &record,
                                      &header_size, &data_size) != 0) {
    return "";
  }
  const auto start = static_cast<std::size_t>(record - Bytes(block)) + header_size;
  if (start > block.size() || data_size > block.size() - start) return "";
  return block.substr(start, data_size);
}

std::string IptcCaption(std::string_view block) {
  const std::string_view records = IptcRecords(block);
  if (records.empty()) return "";
  Exiv2::IptcData iptc;
  if (Exiv2::IptcParser::decode(iptc, Bytes(records), static_cast<std::uint32_t>(records.size())) !=
      0) {
    return "";
  }
  const auto found = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
  if (found == iptc.end()) return "";
  const std::string bytes = FieldBytes(found->value());
  // IPTC's own character set is Latin-1 unless the envelope says UTF-8;
  // text that reads as UTF-8 is taken as that whatever the envelope says.
  const auto charset = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
  const bool says_utf8 = charset != iptc.end() && FieldBytes(charset->value()) == kIptcUtf8;
  if (says_utf8 || utf8::is_valid(bytes.begin(), bytes.end())) return RealCaption(bytes);
  return RealCaption(Latin1AsUtf8(bytes));
}

Exiv2::ExifData DecodeExif(std::string_view block) {
  if (block.starts_with(kExifPrefix)) block.remove_prefix(kExifPrefix.size());
  Exiv2::ExifData exif;
  if (!block.empty()) {
    Exiv2::ExifParser::decode(exif, Bytes(block), static_cast<std::uint32_t>(block.size()));
  }
  return exif;
}

// The text of EXIF's field `key`, "" when the picture lacks it.
std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  return found == exif.end() ? "" : FieldBytes(found->value());
}

// What `read` gives, or nothing when it throws: Exiv2 throws its own
// errors, the standard library's and, for XMP, the toolkit's, and a broken
// block is one picture's business, never the run's.
template <typename Read>
auto Guarded(Read read) -> decltype(read()) {
  try {
    return read();
  } catch (...) {
    return {};
  }
}

std::string_view Bounded(std::string_view block) {
  return block.size() <= kMaxBlockBytes ? block : std::string_view();
}

}  // namespace

PictureMetadata ReadPictureMetadata(const MetadataBlocks& blocks) {
  SetUpExiv2();
  const MetadataBlocks bounded = {Bounded(blocks.exif), Bounded(blocks.xmp), Bounded(blocks.iptc),
                                  Bounded(blocks.image_description)};
  const Exiv2::ExifData exif = Guarded([&] { return DecodeExif(bounded.exif); });

  PictureMetadata metadata;
  std::string& caption = metadata.caption;
  caption = Guarded([&] { return XmpCaption(bounded.xmp); });
  if (caption.empty()) caption = Guarded([&] { return IptcCaption(bounded.iptc); });
  if (caption.empty()) {
    caption = Guarded([&] { return RealCaption(ExifText(exif, "Exif.Image.ImageDescription")); });
  }
  if (caption.empty()) caption = RealCaption(bounded.image_description);
  metadata.date_taken = Guarded([&] {
    return ExifMoment(ExifText(exif, "Exif.Photo.DateTimeOriginal"),
                      ExifText(exif, "Exif.Photo.OffsetTimeOriginal"));
  });
  return metadata;
}

}  // namespace lumenfold::thumbs
