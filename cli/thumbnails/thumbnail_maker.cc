#include "thumbnail_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vips/vips8>

namespace lumenfold::thumbs {
namespace {

using vips::VImage;
using vips::VOption;

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

// libvips' messages may run over several lines; the first says what failed.
std::string FirstLine(const char* message) {
  std::string line(message == nullptr ? "" : message);
  if (const std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  return line.empty() ? "cannot be decoded" : line;
}

// The picture upright, fitted and in sRGB, with or without alpha.
VImage Fitted(int fd, const ThumbnailStyle& style) {
  // From the descriptor, so no byte of the name is read as a loader option.
  VImage image = VImage::thumbnail_source(
      vips::VSource::new_from_descriptor(fd), style.width,
      VImage::option()->set("height", style.height)->set("size", VIPS_SIZE_DOWN));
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

struct BlobUnref {
  void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using Blob = std::unique_ptr<VipsBlob, BlobUnref>;

Blob Encoded(const VImage& image, const ThumbnailStyle& style) {
  if (style.transparent)
    return Blob(image.webpsave_buffer(VImage::option()->set("strip", true)->set("Q", 80)));
  return Blob(image.jpegsave_buffer(
      VImage::option()->set("strip", true)->set("Q", 82)->set("optimize_coding", true)));
}

// A link put where a thumbnail of ours was is not followed: the program
// writes into the thumbnail folder and nowhere else.
bool WriteAll(const std::string& path, const void* data, std::size_t size, std::string* reason) {
  FdCloser out{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)};
  const char* p = static_cast<const char*>(data);
  bool ok = out.fd >= 0;
  while (ok && size > 0) {
    const ssize_t n = write(out.fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  if (ok && close(out.fd) != 0) ok = false;
  out.fd = -1;
  if (!ok) {
    *reason = std::strerror(errno);
    unlink(path.c_str());
  }
  return ok;
}

bool StartImageLibrary(const char* program, std::string* reason) {
  if (VIPS_INIT(program) != 0) {
    *reason = FirstLine(vips_error_buffer());
    return false;
  }
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  // libvips' own warnings (a truncated picture, which still makes a
  // thumbnail of what can be decoded, as a browser shows it) would print
  // beside ours; what matters reaches the user as the reason a thumbnail
  // failed.
  g_log_set_handler(
      "VIPS", G_LOG_LEVEL_WARNING, [](const char*, GLogLevelFlags, const char*, gpointer) {},
      nullptr);
  return true;
}

void StopImageLibrary() { vips_shutdown(); }

void EndImageThread() { vips_thread_shutdown(); }

bool MakeThumbnail(const std::string& picture_path, const std::string& thumbnail_path,
                   const ThumbnailStyle& style, std::string* reason) {
  FdCloser in{open(picture_path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  try {
    const Blob bytes = Encoded(Boxed(Fitted(in.fd, style), style), style);
    std::size_t size = 0;
    const void* data = vips_blob_get(bytes.get(), &size);
    return WriteAll(thumbnail_path, data, size, reason);
  } catch (const vips::VError& error) {
    *reason = FirstLine(error.what());
    vips_error_clear();
    return false;
  }
}

constexpr ThumbnailMaker kMaker = {StartImageLibrary, StopImageLibrary, EndImageThread,
                                   MakeThumbnail};

}  // namespace
}  // namespace lumenfold::thumbs

extern "C" __attribute__((visibility("default"))) const lumenfold::thumbs::ThumbnailMaker*
lumenfold_thumbnail_maker() {
  return &lumenfold::thumbs::kMaker;
}
