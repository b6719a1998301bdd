// The thumbnails' pixels, by libvips: only the loaders of pictures a page
// shows, sizes checked from the header before anything is decoded, and the
// memory of the pictures decoded side by side kept within a budget.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>
#include <vips/vips8>

extern "C" {
#include <libavutil/log.h>
}

#include "lumenfold/picture_formats.h"
#include "memory_gate.h"
#include "picture_metadata.h"
#include "picture_signature.h"
#include "structure_check.h"
#include "thumbnail_module.h"
#include "video_clip.h"

namespace lumenfold::thumbs {
namespace {

using vips::VImage;

// Real colour profiles take kilobytes, a few hundred at most; a larger one
// is there to make converting the colours cost.
constexpr std::size_t kMostProfileBytes = 4 << 20;

// "JPEG, GIF, PNG or WebP": the formats an album of `reads` reads, each
// named once (AVIF, HEIC and HEIF share a loader but not a name), and a
// photo album's video containers.
std::string ReadableFormats(PictureSet reads) {
  std::vector<std::string_view> labels;
  for (const PictureFormat& format : kPictureFormats)
    if (Includes(reads, format.read_on)) labels.push_back(format.label);
  if (reads == PictureSet::kPhotos)
    for (const VideoFormat& format : kVideoFormats) labels.push_back(format.label);
  std::string text;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) text += i + 1 == labels.size() ? " or " : ", ";
    text += labels[i];
  }
  return text;
}

// Where the process is one of several that decode side by side, what
// shares the budget among them; called before the process's own gate.
MemoryWait outer_gate = nullptr;

class GatePass {
 public:
  GatePass(MemoryGate& gate, std::uint64_t bytes) : gate_(gate), bytes_(bytes) {
    if (outer_gate != nullptr) outer_gate(bytes_);
    gate_.Enter(bytes_);
  }
  ~GatePass() { gate_.Leave(bytes_); }
  GatePass(const GatePass&) = delete;
  GatePass& operator=(const GatePass&) = delete;

 private:
  MemoryGate& gate_;
  std::uint64_t bytes_;
};

// libvips' messages may run over several lines; the first says what failed.
std::string FirstLine(const char* message) {
  std::string line(message == nullptr ? "" : message);
  if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  return line.empty() ? "cannot be decoded" : line;
}

// The picture's bytes through a buffer: loaders read a box or a tag a few
// bytes at a time, seeking between them, and a system call for each made
// a large colour profile cost minutes.
class BufferedPicture {
 public:
  explicit BufferedPicture(InputFile& file) : file_(file) {}

  gint64 Read(void* buffer, gint64 length) {
    if (length <= 0) return 0;
    auto wanted = static_cast<std::size_t>(length);
    if (offset_ < start_ || offset_ >= start_ + static_cast<std::int64_t>(held_.size())) {
      if (wanted >= kBufferBytes) return Direct(buffer, wanted);
      if (!Fill()) return -1;
    }
    const auto from = static_cast<std::size_t>(offset_ - start_);
    wanted = std::min(wanted, held_.size() - from);
    std::memcpy(buffer, held_.data() + from, wanted);
    offset_ += static_cast<std::int64_t>(wanted);
    return static_cast<gint64>(wanted);
  }

  gint64 Seek(gint64 offset, int whence) {
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = offset_;
    if (whence == SEEK_END && (base = file_.Seek(0, SEEK_END)) < 0) return -1;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (base + offset < 0) return -1;
    offset_ = base + offset;
    return offset_;
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 << 10;

  // What the file holds from the offset on, up to a buffer's worth; an
  // empty buffer at its end.
  bool Fill() {
    held_.resize(kBufferBytes);
    std::size_t got = 0;
    if (file_.Seek(offset_, SEEK_SET) != offset_ ||
        !file_.Read(held_.data(), held_.size(), &got).ok()) {
      held_.clear();
      return false;
    }
    held_.resize(got);
    start_ = offset_;
    return true;
  }

  gint64 Direct(void* buffer, std::size_t wanted) {
    std::size_t got = 0;
    if (file_.Seek(offset_, SEEK_SET) != offset_ || !file_.Read(buffer, wanted, &got).ok())
      return -1;
    offset_ += static_cast<std::int64_t>(got);
    return static_cast<gint64>(got);
  }

  InputFile& file_;
  std::string held_;
  std::int64_t start_ = 0;  // The file's offset of held_'s first byte.
  std::int64_t offset_ = 0;
};

gint64 ReadPicture(VipsSourceCustom*, void* buffer, gint64 length, void* picture) {
  return static_cast<BufferedPicture*>(picture)->Read(buffer, length);
}

gint64 SeekPicture(VipsSourceCustom*, gint64 offset, int whence, void* picture) {
  return static_cast<BufferedPicture*>(picture)->Seek(offset, whence);
}

// The picture's bytes as libvips reads them: through the program's own
// open file, so no byte of its name is ever read as a loader option.
vips::VSource SourceOf(BufferedPicture& picture) {
  VipsSourceCustom* source = vips_source_custom_new();
  g_signal_connect(source, "read", G_CALLBACK(ReadPicture), &picture);
  g_signal_connect(source, "seek", G_CALLBACK(SeekPicture), &picture);
  return vips::VSource(VIPS_SOURCE(source), vips::STEAL);
}

// The picture read by the loader of `format` alone ("jpegload_source"):
// libvips' sniffing, which tries every loader it has, never sees the file.
VImage Load(const PictureFormat& format, const vips::VSource& source, vips::VOption* options) {
  VImage out;
  VImage::call(std::string(format.loader).c_str(),
               options->set("out", &out)->set("source", source));
  return out;
}

VImage LoadSequential(const PictureFormat& format, const vips::VSource& source) {
  return Load(format, source, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
}

bool Integer(const VImage& header, const char* field) {
  return header.get_typeof(field) != 0 && header.get_int(field) != 0;
}

// What decoding the picture described by `header` may take, by its
// format's cost; what is not decoded whole is decoded a few lines at a time.
std::uint64_t DecodingBytes(std::string_view loader, const VImage& header) {
  const auto width = static_cast<std::uint64_t>(header.width());
  const auto height = static_cast<std::uint64_t>(header.height());
  const auto sample = static_cast<std::uint64_t>(vips_format_sizeof(header.format()) *
                                                 static_cast<std::size_t>(header.bands()));
  const auto format = std::find_if(kPictureFormats.begin(), kPictureFormats.end(),
                                   [loader](const PictureFormat& f) { return f.loader == loader; });
  if (format != kPictureFormats.end()) {
    const DecodeCost& cost = format->cost;
    const bool whole =
        cost.whole == DecodeCost::Whole::kAlways ||
        (cost.whole == DecodeCost::Whole::kWhenInterlaced && Integer(header, "interlaced")) ||
        (cost.whole == DecodeCost::Whole::kWhenMultiscan && Integer(header, "jpeg-multiscan"));
    if (whole) {
      const std::uint64_t per_pixel =
          static_cast<std::uint64_t>(cost.bytes_per_pixel) + (cost.plus_sample ? sample : 0);
      return width * height * per_pixel + cost.fixed_bytes;
    }
  }
  return std::min(height, std::uint64_t{256}) * width * sample * 2 + (8ull << 20);
}

// The picture as its header describes it: the format its first bytes say
// it is, and its header as that format's loader read it, once, for
// everything the call makes of it.
struct Picture {
  std::unique_ptr<BufferedPicture> bytes;  // Outlives what libvips holds of it.
  const PictureFormat* format = nullptr;
  std::optional<vips::VSource> source;
  VImage header;  // Read from top to bottom.
};

// The factor a JPEG is shrunk by while it is decoded (1, 2, 4 or 8) for
// `box`, as libvips' thumbnail takes it, so that thumbnails keep their
// bytes: the block shrink stops at half the way at least, leaving the rest
// to a proper resampling.
int JpegShrink(const VImage& header, std::pair<int, int> box) {
  const double shrink = std::max(static_cast<double>(header.width()) / box.first,
                                 static_cast<double>(header.height()) / box.second);
  if (shrink >= 16) return 8;
  if (shrink >= 8) return 4;
  if (shrink >= 4) return 2;
  return 1;
}

// The small copy a HEIF picture carries (as phones store them), not yet
// decoded, when it is enough for the thumbnail: when it reaches the box's
// edges in one direction at least, so it is only ever shrunk. libvips'
// thumbnail path takes it only when it is larger still, and would decode
// the whole photo for a box that the copy fills exactly. Without a copy,
// the loader gives the picture itself, which does as well when it fills
// the box.
std::optional<VImage> EmbeddedThumbnail(const Picture& picture, const ThumbnailStyle& style) {
  if (picture.format->loader != "heifload_source" || !style.boxed) return std::nullopt;
  const VImage thumbnail =
      Load(*picture.format, *picture.source,
           VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("thumbnail", true));
  if (thumbnail.width() < style.width && thumbnail.height() < style.height) return std::nullopt;
  return thumbnail;
}

// The picture upright, fitted to `box` (never enlarged): a JPEG or a WebP
// decoded at reduced size where it may be, as libvips' thumbnail does,
// libheif turning a HEIF picture itself.
VImage FittedTo(const Picture& picture, const VImage& image, std::pair<int, int> box) {
  VImage from = image;
  const std::string_view loader = picture.format->loader;
  if (loader == "jpegload_source") {
    if (const int shrink = JpegShrink(image, box); shrink > 1) {
      from = Load(*picture.format, *picture.source,
                  VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("shrink", shrink));
    }
  } else if (loader == "webpload_source") {
    // WebP is decoded straight at the size it is fitted to.
    const double shrink = std::max(static_cast<double>(image.width()) / box.first,
                                   static_cast<double>(image.height()) / box.second);
    if (shrink > 1) {
      from =
          Load(*picture.format, *picture.source,
               VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("scale", 1 / shrink));
    }
  }
  return from.thumbnail_image(
      box.first, VImage::option()->set("height", box.second)->set("size", VIPS_SIZE_DOWN));
}

// The picture upright (libheif turns a HEIF picture and its small copy
// itself), fitted and in sRGB, with or without alpha.
VImage Fitted(const Picture& picture, const std::optional<VImage>& embedded,
              const ThumbnailStyle& style) {
  VImage image = FittedTo(picture, embedded.value_or(picture.header), {style.width, style.height});
  if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  return image;
}

VImage Boxed(VImage image, const ThumbnailStyle& style) {
  std::vector<double> background(style.background.begin(), style.background.end());
  if (style.transparent) {
    if (!image.has_alpha()) image = image.bandjoin_const({255.0});
    background.push_back(0.0);
  } else if (image.has_alpha()) {
    image = image.flatten(VImage::option()->set("background", background));
  }
  return image.cast(VIPS_FORMAT_UCHAR)
      .gravity(
          VIPS_COMPASS_DIRECTION_CENTRE, style.width, style.height,
          VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", background));
}

// The picture as a browser should show it: upright (libheif turns a HEIF
// picture itself), in sRGB, colours converted from its own profile where it
// has one (phones tag photos as Display P3), shrunk only to fit the box.
// A picture that fits is not resampled at all.
VImage Viewed(const Picture& picture, const ThumbnailStyle& style) {
  // Read from top to bottom, unless it must be turned.
  VImage image = picture.header;
  if (image.get_typeof(VIPS_META_ORIENTATION) != 0 && image.get_int(VIPS_META_ORIENTATION) > 1)
    image = Load(*picture.format, *picture.source, VImage::option()).autorot();
  if (image.width() > style.width || image.height() > style.height) {
    image = image.thumbnail_image(
        style.width, VImage::option()->set("height", style.height)->set("size", VIPS_SIZE_DOWN));
  }
  if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
    return image.icc_transform(
        "srgb", VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_PERCEPTUAL));
  }
  if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  return image;
}

// A view copy: the picture as it is, any transparency painted over.
VImage Opaque(VImage image, const ThumbnailStyle& style) {
  if (image.has_alpha()) {
    const std::vector<double> background(style.background.begin(), style.background.end());
    image = image.flatten(VImage::option()->set("background", background));
  }
  return image.cast(VIPS_FORMAT_UCHAR);
}

struct BlobUnref {
  void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using Blob = std::unique_ptr<VipsBlob, BlobUnref>;

Blob Encoded(const VImage& image, const ThumbnailStyle& style) {
  // A whole photo: a second pass for smaller Huffman tables would cost more
  // time than the few per cent it saves.
  if (!style.boxed && style.quality > 0) {
    return Blob(image.jpegsave_buffer(VImage::option()
                                          ->set("strip", true)
                                          ->set("Q", style.quality)
                                          ->set("optimize_coding", true)));
  }
  if (!style.boxed)
    return Blob(image.jpegsave_buffer(VImage::option()->set("strip", true)->set("Q", 85)));
  if (style.transparent)
    return Blob(image.webpsave_buffer(VImage::option()->set("strip", true)->set("Q", 80)));
  return Blob(image.jpegsave_buffer(
      VImage::option()->set("strip", true)->set("Q", 82)->set("optimize_coding", true)));
}

// The size a picture is shown at: its header's, turned as its EXIF
// orientation turns it (libheif turns HEIF pictures while it decodes them).
void UprightSize(const VImage& header, std::string_view loader, PictureNote* note) {
  note->width = header.width();
  note->height = header.height();
  const bool turned = loader != "heifload_source" &&
                      header.get_typeof(VIPS_META_ORIENTATION) != 0 &&
                      header.get_int(VIPS_META_ORIENTATION) >= 5;
  if (turned) std::swap(note->width, note->height);
}

// The bytes of a metadata block libvips found, or nothing.
std::string_view BlockOf(const VImage& header, const char* field) {
  if (header.get_typeof(field) != VIPS_TYPE_BLOB) return {};
  std::size_t size = 0;
  const void* data = header.get_blob(field, &size);
  return {static_cast<const char*>(data), size};
}

// The metadata blocks of the picture, as its loader found them.
MetadataBlocks BlocksOf(const VImage& header) {
  MetadataBlocks blocks;
  blocks.exif = BlockOf(header, VIPS_META_EXIF_NAME);
  blocks.xmp = BlockOf(header, VIPS_META_XMP_NAME);
  blocks.iptc = BlockOf(header, VIPS_META_IPTC_NAME);
  if (header.get_typeof(VIPS_META_IMAGEDESCRIPTION) == G_TYPE_STRING)
    blocks.image_description = header.get_string(VIPS_META_IMAGEDESCRIPTION);
  return blocks;
}

// The longest sides of the box every style fits within: the picture is
// decoded once, shrunk to that, and each rendition made from it.
std::pair<int, int> CommonBox(const std::vector<ThumbnailStyle>& styles) {
  int width = 0;
  int height = 0;
  for (const ThumbnailStyle& style : styles) {
    width = std::max(width, style.width);
    height = std::max(height, style.height);
  }
  return {width, height};
}

// The picture upright, in sRGB, fitted to `box` (never enlarged), held in
// memory so that every rendition is made from one decoding.
VImage Shared(const Picture& picture, std::pair<int, int> box) {
  VImage image = FittedTo(picture, picture.header, box);
  if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
    image = image.icc_transform(
        "srgb", VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_PERCEPTUAL));
  } else if (image.interpretation() != VIPS_INTERPRETATION_sRGB) {
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  }
  return image.copy_memory();
}

// The picture fitted into the style's box: shrunk from `larger` where it
// is larger, in memory so that smaller ones may be made from it in turn.
VImage FittedFrom(const VImage& larger, const ThumbnailStyle& style) {
  if (larger.width() <= style.width && larger.height() <= style.height) return larger;
  return larger
      .thumbnail_image(style.width,
                       VImage::option()->set("height", style.height)->set("size", VIPS_SIZE_DOWN))
      .copy_memory();
}

// Every style's picture from the shared one, the largest first, each made
// from the smallest one made before it that is still larger: a thumbnail
// shrinks a screen's copy, not the whole photo again.
std::vector<VImage> FittedAll(const VImage& shared, const std::vector<ThumbnailStyle>& styles) {
  std::vector<std::size_t> order(styles.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto area = [&styles](std::size_t i) {
    return static_cast<long long>(styles[i].width) * styles[i].height;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&area](std::size_t a, std::size_t b) { return area(a) > area(b); });
  std::vector<VImage> fitted(styles.size());
  std::vector<std::size_t> made;
  for (const std::size_t i : order) {
    const VImage* from = &shared;
    for (const std::size_t j : made)
      if (styles[j].width >= styles[i].width && styles[j].height >= styles[i].height)
        from = &fitted[j];
    fitted[i] = FittedFrom(*from, styles[i]);
    made.push_back(i);
  }
  return fitted;
}

// libheif's and libvips' own words on reading past the end of a file (or
// of what its boxes claim): no more to tell than that it is damaged.
bool SaysTruncated(std::string_view line) {
  for (const std::string_view words : {"bad seek", "end of file", "premature end", "truncated",
                                       "not enough data", "unexpected end", "source_custom"})
    if (std::search(line.begin(), line.end(), words.begin(), words.end(),
                    [](char a, char b) { return g_ascii_tolower(a) == b; }) != line.end())
      return true;
  return false;
}

// A picture libvips failed on: damaged, as far as the user can tell, when
// its first bytes said what it is; the library's line only where it says
// more than that. Always false.
bool Undecodable(const vips::VError& error, const PictureFormat* format, PictureProblem* problem) {
  const std::string line = FirstLine(error.what());
  vips_error_clear();
  if (format == nullptr) {
    problem->kind = PictureProblem::Kind::kCannotDecode;
    problem->detail = line;
    return false;
  }
  problem->kind = PictureProblem::Kind::kDamaged;
  problem->format = std::string(format->label);
  problem->detail = SaysTruncated(line) ? "" : line;
  return false;
}

// The file's first bytes, and the file back at its start.
std::string HeadOf(InputFile& file) {
  std::string head(kSignatureBytes, '\0');
  std::size_t size = 0;
  for (std::size_t got = 1; got != 0 && size < head.size(); size += got)
    if (!file.Read(head.data() + size, head.size() - size, &got).ok()) break;
  head.resize(size);
  file.Seek(0, SEEK_SET);
  return head;
}

// Opens the picture for an album of `reads`: tells its format from its
// first bytes, refuses what that album does not read and what is plainly
// built to exhaust the decoder, then reads its header with that format's
// loader alone. False, with the problem, when it is refused.
bool Open(InputFile& file, PictureSet reads, Picture* picture, PictureProblem* problem) {
  const std::string head = HeadOf(file);
  picture->format = SignatureFormat(head);
  // A video reaches here only in an album that shows none.
  if (const VideoFormat* video = SignatureVideo(head); video != nullptr) {
    problem->kind = PictureProblem::Kind::kUnsupported;
    problem->format = std::string(video->label);
    return false;
  }
  if (picture->format == nullptr) {
    problem->kind = PictureProblem::Kind::kNotAPicture;
    problem->detail = head.empty() ? "" : ReadableFormats(reads);
    return false;
  }
  problem->format = std::string(picture->format->label);
  if (!Includes(reads, picture->format->read_on)) {
    problem->kind = PictureProblem::Kind::kUnsupported;
    return false;
  }
  const bool overbuilt = picture->format->loader == "tiffload_source"
                             ? TiffOverbuilt(file, &problem->detail)
                         : picture->format->loader == "heifload_source"
                             ? HeifOverbuilt(file, kMostProfileBytes, &problem->detail)
                             : false;
  if (overbuilt) {
    problem->kind = PictureProblem::Kind::kOverbuilt;
    return false;
  }
  picture->bytes = std::make_unique<BufferedPicture>(file);
  picture->source.emplace(SourceOf(*picture->bytes));
  picture->header = LoadSequential(*picture->format, *picture->source);
  problem->width = static_cast<std::uint64_t>(picture->header.width());
  problem->height = static_cast<std::uint64_t>(picture->header.height());
  if (problem->width * problem->height > kMostPixels) {
    problem->kind = PictureProblem::Kind::kTooManyPixels;
    return false;
  }
  if (const std::size_t profile = BlockOf(picture->header, VIPS_META_ICC_NAME).size();
      profile > kMostProfileBytes) {
    problem->kind = PictureProblem::Kind::kOverbuilt;
    problem->detail = "its colour profile takes " + std::to_string(profile >> 20) +
                      " MB, more than the " + std::to_string(kMostProfileBytes >> 20) +
                      " MB any real one needs";
    return false;
  }
  return true;
}

std::string BytesOf(const Blob& blob) {
  std::size_t size = 0;
  const void* data = vips_blob_get(blob.get(), &size);
  return {static_cast<const char*>(data), size};
}

// Each style's file, from its fitted picture: boxed or opaque as it says.
std::vector<std::string> EncodedAll(const std::vector<VImage>& fitted,
                                    const std::vector<ThumbnailStyle>& styles) {
  std::vector<std::string> bytes;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const ThumbnailStyle& style = styles[i];
    bytes.push_back(
        BytesOf(Encoded(style.boxed ? Boxed(fitted[i], style) : Opaque(fitted[i], style), style)));
  }
  return bytes;
}

// The video container `file` begins with, in a photo album; nothing for
// any other file, and in any other album.
const VideoFormat* VideoOf(InputFile& file, PictureSet reads) {
  return reads == PictureSet::kPhotos ? SignatureVideo(HeadOf(file)) : nullptr;
}

// A video's poster frame, upright, in sRGB, in memory.
VImage PosterImage(const VideoFrame& frame, int turns) {
  VImage image = VImage::new_from_memory(const_cast<char*>(frame.rgb.data()), frame.rgb.size(),
                                         frame.width, frame.height, 3, VIPS_FORMAT_UCHAR)
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  static constexpr VipsAngle kTurns[] = {VIPS_ANGLE_D0, VIPS_ANGLE_D90, VIPS_ANGLE_D180,
                                         VIPS_ANGLE_D270};
  if (turns != 0) image = image.rot(kTurns[turns]);
  return image.copy_memory();
}

// The file at `fd` appended to `copy`, from its start.
bool AppendFile(int fd, NewFile& copy) {
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!copy.Append(std::string_view(buffer, static_cast<std::size_t>(got))).ok()) return false;
    at += got;
  }
}

class VipsThumbnailMaker final : public ThumbnailMaker {
 public:
  bool Inspect(InputFile& file, PictureSet reads, PictureNote* note,
               PictureProblem* problem) override {
    if (const VideoFormat* video = VideoOf(file, reads)) {
      VideoClip clip(file, *video);
      if (!clip.Open(problem) || !Affordable(clip.PosterBytes(), problem)) return false;
      const GatePass pass(gate_, clip.PosterBytes());
      if (!clip.Probe(problem)) return false;
      *note = PictureNote();
      clip.Describe(note);
      return true;
    }
    Picture picture;
    try {
      if (!Open(file, reads, &picture, problem)) return false;
      *note = PictureNote();
      UprightSize(picture.header, picture.format->loader, note);
      const PictureMetadata metadata = ReadPictureMetadata(BlocksOf(picture.header));
      note->caption = metadata.caption;
      note->date_taken = metadata.date_taken;
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, picture.format, problem);
    }
  }

  bool MakeSeveral(InputFile& file, const std::vector<ThumbnailStyle>& styles,
                   std::vector<std::string>* bytes, PictureProblem* problem) override {
    if (styles.empty()) return true;
    if (const VideoFormat* video = VideoOf(file, styles.front().reads))
      return MakePosters(file, *video, styles, bytes, problem);
    Picture picture;
    try {
      if (!Open(file, styles.front().reads, &picture, problem)) return false;
      std::uint64_t cost = 0;
      if (!Fits(picture, std::nullopt, problem, &cost)) return false;
      const std::pair<int, int> box = CommonBox(styles);
      // The shared picture is held while the renditions are made from it.
      cost += static_cast<std::uint64_t>(box.first) * static_cast<std::uint64_t>(box.second) * 4;
      if (cost > kDecodeBudget) {
        problem->kind = PictureProblem::Kind::kTooLarge;
        return false;
      }
      const GatePass pass(gate_, cost);
      const std::vector<VImage> fitted = FittedAll(Shared(picture, box), styles);
      *bytes = EncodedAll(fitted, styles);
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, picture.format, problem);
    }
  }

  bool Make(InputFile& file, const ThumbnailStyle& style, std::string* bytes,
            PictureProblem* problem) override {
    if (const VideoFormat* video = VideoOf(file, style.reads)) {
      std::vector<std::string> files;
      if (!MakePosters(file, *video, {style}, &files, problem)) return false;
      *bytes = std::move(files.front());
      return true;
    }
    Picture picture;
    try {
      if (!Open(file, style.reads, &picture, problem)) return false;
      std::uint64_t cost = 0;
      const std::optional<VImage> embedded = EmbeddedThumbnail(picture, style);
      if (!Fits(picture, embedded, problem, &cost)) return false;
      const GatePass pass(gate_, cost);
      *bytes = BytesOf(style.boxed ? Encoded(Boxed(Fitted(picture, embedded, style), style), style)
                                   : Encoded(Opaque(Viewed(picture, style), style), style));
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, picture.format, problem);
    }
  }

  bool MakeWebCopy(InputFile& file, const PictureNote&, NewFile& copy,
                   PictureProblem* problem) override {
    const VideoFormat* video = VideoOf(file, PictureSet::kPhotos);
    if (video == nullptr) {
      problem->kind = PictureProblem::Kind::kUnsupported;
      if (const PictureFormat* format = SignatureFormat(HeadOf(file)); format != nullptr)
        problem->format = std::string(format->label);
      return false;
    }
    VideoClip clip(file, *video);
    if (!clip.Open(problem) || !Affordable(clip.PosterBytes(), problem)) return false;
    // Written where the copy is, or, for a file system without
    // descriptors, in memory first.
    int memory = -1;
    int fd = copy.descriptor();
    if (fd < 0 && (fd = memory = ::memfd_create("copy", MFD_CLOEXEC)) < 0) {
      problem->kind = PictureProblem::Kind::kCannotDecode;
      problem->detail = std::string("cannot make its copy: ") + std::strerror(errno);
      return false;
    }
    // Probed within a poster's memory, which tells its samples' depth;
    // then copied within what that says the copy takes.
    bool made = false;
    {
      const GatePass pass(gate_, clip.PosterBytes());
      made = clip.Probe(problem);
    }
    made = made && Affordable(clip.WebCopyBytes(), problem);
    if (made) {
      const GatePass pass(gate_, clip.WebCopyBytes());
      made = clip.WebCopy(fd, problem);
    }
    if (made && memory >= 0 && !AppendFile(memory, copy)) {
      problem->kind = PictureProblem::Kind::kCannotDecode;
      problem->detail = "cannot keep its copy";
      made = false;
    }
    if (memory >= 0) ::close(memory);
    return made;
  }

  void EndThread() override { vips_thread_shutdown(); }

 private:
  static bool Affordable(std::uint64_t cost, PictureProblem* problem) {
    if (cost <= kDecodeBudget) return true;
    problem->kind = PictureProblem::Kind::kTooLarge;
    return false;
  }

  // A video's poster in every style: one frame, decoded once at the size
  // the largest needs, through the pictures' own fitting and encoding.
  bool MakePosters(InputFile& file, const VideoFormat& video,
                   const std::vector<ThumbnailStyle>& styles, std::vector<std::string>* bytes,
                   PictureProblem* problem) {
    VideoClip clip(file, video);
    const std::pair<int, int> box = CommonBox(styles);
    if (!clip.Open(problem)) return false;
    const std::uint64_t cost = clip.PosterBytes() + static_cast<std::uint64_t>(box.first) *
                                                        static_cast<std::uint64_t>(box.second) * 8;
    if (!Affordable(cost, problem)) return false;
    const GatePass pass(gate_, cost);
    VideoFrame frame;
    if (!clip.Probe(problem) || !clip.Poster(box.first, box.second, &frame, problem)) return false;
    try {
      const std::vector<VImage> fitted = FittedAll(PosterImage(frame, clip.turns()), styles);
      *bytes = EncodedAll(fitted, styles);
      return true;
    } catch (const vips::VError& error) {
      problem->kind = PictureProblem::Kind::kCannotDecode;
      problem->format = std::string(video.label);
      problem->detail = FirstLine(error.what());
      vips_error_clear();
      return false;
    }
  }

  // What decoding takes, from the header alone: a few bytes can declare a
  // picture that no machine could decode. What is decoded is the small
  // copy, where there is one to use.
  static bool Fits(const Picture& picture, const std::optional<VImage>& embedded,
                   PictureProblem* problem, std::uint64_t* cost) {
    *cost = DecodingBytes(picture.format->loader, embedded.value_or(picture.header));
    if (*cost > kDecodeBudget) {
      problem->kind = PictureProblem::Kind::kTooLarge;
      return false;
    }
    return true;
  }

  MemoryGate gate_{kDecodeBudget};
};

ThumbnailMaker* StartImageLibrary(const char* program, std::string* reason) {
  if (VIPS_INIT(program) != 0) {
    *reason = FirstLine(vips_error_buffer());
    return nullptr;
  }
  // glibc gives each thread's allocations an arena of their own and keeps
  // what a picture freed in it for the next: with many threads and whole
  // photos decoded, a run would hold far more than its decode budget. Two
  // arenas shared by every thread keep that close to the budget.
  mallopt(M_ARENA_MAX, 2);
  // FFmpeg's words on a damaged video would print beside ours, as
  // libvips' would.
  av_log_set_level(AV_LOG_QUIET);
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  // Loaders for formats no page shows are code no picture should reach.
  vips_block_untrusted_set(TRUE);
  // JPEG XL's loader counts as untrusted in libvips 8.14 only for being new;
  // it is reached only where photos are pictures and the file is one.
  vips_operation_block_set("VipsForeignLoadJxl", FALSE);
  // libvips' own warnings (a truncated picture, which still makes a
  // thumbnail of what can be decoded, as a browser shows it) would print
  // beside ours; what matters reaches the user as the reason a thumbnail
  // failed.
  g_log_set_handler(
      "VIPS", G_LOG_LEVEL_WARNING, [](const char*, GLogLevelFlags, const char*, gpointer) {},
      nullptr);
  static VipsThumbnailMaker maker;
  return &maker;
}

void StopImageLibrary() { vips_shutdown(); }

void SetMemoryGate(MemoryWait wait) { outer_gate = wait; }

constexpr ThumbnailModule kModule = {StartImageLibrary, StopImageLibrary, SetMemoryGate};

}  // namespace
}  // namespace lumenfold::thumbs

extern "C" __attribute__((visibility("default"))) const lumenfold::thumbs::ThumbnailModule*
lumenfold_thumbnail_module() {
  return &lumenfold::thumbs::kModule;
}
