// The thumbnails' pixels, by libvips: only the loaders of pictures a page
// shows, sizes checked from the header before anything is decoded, and the
// memory of the pictures decoded side by side kept within a budget.
#include <malloc.h>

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

#include "lumenfold/picture_formats.h"
#include "picture_metadata.h"
#include "thumbnail_module.h"

namespace lumenfold::thumbs {
namespace {

using vips::VImage;

// Whether the loader may read a picture for renditions of `style`: only
// the loaders of the formats the album may hold, so a file that holds
// anything else gets nothing, whatever its name says.
bool Reads(const ThumbnailStyle& style, std::string_view loader) {
  return std::any_of(kPictureFormats.begin(), kPictureFormats.end(),
                     [&](const PictureFormat& format) {
                       return format.loader == loader && Includes(style.reads, format.read_on);
                     });
}

// "not a JPEG, GIF, PNG or WebP picture": the formats it may read.
std::string ReadableFormats(const ThumbnailStyle& style) {
  std::vector<std::string_view> labels;
  for (const PictureFormat& format : kPictureFormats)
    if (Includes(style.reads, format.read_on)) labels.push_back(format.label);
  std::string text = "not a ";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) text += i + 1 == labels.size() ? " or " : ", ";
    text += labels[i];
  }
  return text + " picture";
}

// Shares kDecodeBudget among the threads: a picture waits until its share
// is free.
class MemoryGate {
 public:
  void Enter(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return used_ + bytes <= kDecodeBudget; });
    used_ += bytes;
  }
  void Leave(std::uint64_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      used_ -= bytes;
    }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t used_ = 0;
};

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

gint64 ReadPicture(VipsSourceCustom*, void* buffer, gint64 length, void* file) {
  std::size_t got = 0;
  if (!static_cast<InputFile*>(file)->Read(buffer, static_cast<std::size_t>(length), &got).ok())
    return -1;
  return static_cast<gint64>(got);
}

gint64 SeekPicture(VipsSourceCustom*, gint64 offset, int whence, void* file) {
  return static_cast<InputFile*>(file)->Seek(offset, whence);
}

// The picture's bytes as libvips reads them: through the program's own
// open file, so no byte of its name is ever read as a loader option.
vips::VSource SourceOf(InputFile& picture) {
  VipsSourceCustom* source = vips_source_custom_new();
  g_signal_connect(source, "read", G_CALLBACK(ReadPicture), &picture);
  g_signal_connect(source, "seek", G_CALLBACK(SeekPicture), &picture);
  return vips::VSource(VIPS_SOURCE(source), vips::STEAL);
}

// The nickname of the loader that would read the picture ("jpegload_source").
std::string_view LoaderOf(const vips::VSource& source) {
  const char* type = vips_foreign_find_load_source(source.get_source());
  const char* nickname = type == nullptr ? nullptr : vips_nickname_find(g_type_from_name(type));
  return nickname == nullptr ? "" : nickname;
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

// The small copy a HEIF picture carries (as phones store them), not yet
// decoded, when it is enough for the thumbnail: when it reaches the box's
// edges in one direction at least, so it is only ever shrunk. libvips'
// thumbnail path takes it only when it is larger still, and would decode
// the whole photo for a box that the copy fills exactly.
std::optional<VImage> EmbeddedThumbnail(const vips::VSource& source, std::string_view loader,
                                        const ThumbnailStyle& style) {
  if (loader != "heifload_source" || !style.boxed) return std::nullopt;
  const VImage thumbnail = VImage::new_from_source(
      source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("thumbnail", true));
  if (thumbnail.width() < style.width && thumbnail.height() < style.height) return std::nullopt;
  return thumbnail;
}

// The picture upright (libheif turns a HEIF picture and its small copy
// itself), fitted and in sRGB, with or without alpha.
VImage Fitted(const vips::VSource& source, const std::optional<VImage>& embedded,
              const ThumbnailStyle& style) {
  const auto fit = [&style] {
    return VImage::option()->set("height", style.height)->set("size", VIPS_SIZE_DOWN);
  };
  VImage image = embedded ? embedded->thumbnail_image(style.width, fit())
                          : VImage::thumbnail_source(source, style.width, fit());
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
VImage Viewed(const vips::VSource& source, const ThumbnailStyle& style) {
  // Read from top to bottom, unless it must be turned.
  VImage image =
      VImage::new_from_source(source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
  if (image.get_typeof(VIPS_META_ORIENTATION) != 0 && image.get_int(VIPS_META_ORIENTATION) > 1)
    image = VImage::new_from_source(source, "").autorot();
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
VImage Shared(const vips::VSource& source, std::pair<int, int> box) {
  VImage image = VImage::thumbnail_source(
      source, box.first, VImage::option()->set("height", box.second)->set("size", VIPS_SIZE_DOWN));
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

// Whether a file whose loader is `loader` is refused for `style`: then
// `problem` says which formats it may be.
bool Refused(const ThumbnailStyle& style, std::string_view loader, PictureProblem* problem) {
  if (Reads(style, loader)) return false;
  problem->kind = PictureProblem::Kind::kCannotDecode;
  problem->detail = ReadableFormats(style);
  vips_error_clear();
  return true;
}

// A picture libvips failed on: its one line on it. Always false.
bool Undecodable(const vips::VError& error, PictureProblem* problem) {
  problem->kind = PictureProblem::Kind::kCannotDecode;
  problem->detail = FirstLine(error.what());
  vips_error_clear();
  return false;
}

std::string BytesOf(const Blob& blob) {
  std::size_t size = 0;
  const void* data = vips_blob_get(blob.get(), &size);
  return {static_cast<const char*>(data), size};
}

class VipsThumbnailMaker final : public ThumbnailMaker {
 public:
  bool Inspect(InputFile& picture, PictureSet reads, PictureNote* note,
               PictureProblem* problem) override {
    try {
      const vips::VSource source = SourceOf(picture);
      const std::string_view loader = LoaderOf(source);
      ThumbnailStyle style;
      style.reads = reads;
      if (Refused(style, loader, problem)) return false;
      const VImage header = VImage::new_from_source(
          source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
      problem->width = static_cast<std::uint64_t>(header.width());
      problem->height = static_cast<std::uint64_t>(header.height());
      if (problem->width * problem->height > kMostPixels) {
        problem->kind = PictureProblem::Kind::kTooManyPixels;
        return false;
      }
      *note = PictureNote();
      UprightSize(header, loader, note);
      const PictureMetadata metadata = ReadPictureMetadata(BlocksOf(header));
      note->caption = metadata.caption;
      note->date_taken = metadata.date_taken;
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, problem);
    }
  }

  bool MakeSeveral(InputFile& picture, const std::vector<ThumbnailStyle>& styles,
                   std::vector<std::string>* bytes, PictureProblem* problem) override {
    try {
      const vips::VSource source = SourceOf(picture);
      const std::string_view loader = LoaderOf(source);
      if (styles.empty()) return true;
      if (Refused(styles.front(), loader, problem)) return false;
      std::uint64_t cost = 0;
      if (!Fits(source, loader, std::nullopt, problem, &cost)) return false;
      const std::pair<int, int> box = CommonBox(styles);
      // The shared picture is held while the renditions are made from it.
      cost += static_cast<std::uint64_t>(box.first) * static_cast<std::uint64_t>(box.second) * 4;
      if (cost > kDecodeBudget) {
        problem->kind = PictureProblem::Kind::kTooLarge;
        return false;
      }
      const GatePass pass(gate_, cost);
      const std::vector<VImage> fitted = FittedAll(Shared(source, box), styles);
      bytes->clear();
      for (std::size_t i = 0; i < styles.size(); ++i) {
        const ThumbnailStyle& style = styles[i];
        bytes->push_back(BytesOf(
            Encoded(style.boxed ? Boxed(fitted[i], style) : Opaque(fitted[i], style), style)));
      }
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, problem);
    }
  }

  bool Make(InputFile& picture, const ThumbnailStyle& style, std::string* bytes,
            PictureProblem* problem) override {
    try {
      const vips::VSource source = SourceOf(picture);
      const std::string_view loader = LoaderOf(source);
      if (Refused(style, loader, problem)) return false;
      std::uint64_t cost = 0;
      const std::optional<VImage> embedded = EmbeddedThumbnail(source, loader, style);
      if (!Fits(source, loader, embedded, problem, &cost)) return false;
      const GatePass pass(gate_, cost);
      *bytes = BytesOf(style.boxed ? Encoded(Boxed(Fitted(source, embedded, style), style), style)
                                   : Encoded(Opaque(Viewed(source, style), style), style));
      return true;
    } catch (const vips::VError& error) {
      return Undecodable(error, problem);
    }
  }

  void EndThread() override { vips_thread_shutdown(); }

 private:
  // Looks at the header only: a few bytes can declare a picture that no
  // machine could decode.
  // What is decoded is the small copy, where there is one to use.
  static bool Fits(const vips::VSource& source, std::string_view loader,
                   const std::optional<VImage>& embedded, PictureProblem* problem,
                   std::uint64_t* cost) {
    const VImage header = VImage::new_from_source(
        source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    problem->width = static_cast<std::uint64_t>(header.width());
    problem->height = static_cast<std::uint64_t>(header.height());
    if (problem->width * problem->height > kMostPixels) {
      problem->kind = PictureProblem::Kind::kTooManyPixels;
      return false;
    }
    *cost = DecodingBytes(loader, embedded.value_or(header));
    if (*cost > kDecodeBudget) {
      problem->kind = PictureProblem::Kind::kTooLarge;
      return false;
    }
    return true;
  }

  MemoryGate gate_;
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
