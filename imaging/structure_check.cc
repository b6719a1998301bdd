#include "structure_check.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace lumenfold::thumbs {
namespace {

tmsize_t ReadTiff(thandle_t file, void* buffer, tmsize_t size) {
  std::size_t got = 0;
  if (size < 0 ||
      !static_cast<InputFile*>(file)->Read(buffer, static_cast<std::size_t>(size), &got).ok())
    return -1;
  return static_cast<tmsize_t>(got);
}

tmsize_t WriteTiff(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekTiff(thandle_t file, toff_t offset, int whence) {
  const std::int64_t at =
      static_cast<InputFile*>(file)->Seek(static_cast<std::int64_t>(offset), whence);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

int CloseTiff(thandle_t) { return 0; }

toff_t TiffSize(thandle_t file) {
  auto* picture = static_cast<InputFile*>(file);
  const std::int64_t at = picture->Seek(0, SEEK_CUR);
  const std::int64_t size = picture->Seek(0, SEEK_END);
  picture->Seek(at, SEEK_SET);
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

int MapTiff(thandle_t, void**, toff_t*) { return 0; }
void UnmapTiff(thandle_t, void*, toff_t) {}

// libtiff's complaints stay quiet: libvips reads the picture next and says
// what is wrong with it. Handled here, they never reach the global
// handlers libvips set for its own reading.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// A box's header: its type and where its contents begin and end.
struct BoxHeader {
  std::string type;
  std::int64_t contents = 0;
  std::int64_t end = 0;
};

bool ReadExactly(InputFile& file, std::int64_t at, void* buffer, std::size_t size) {
  if (file.Seek(at, SEEK_SET) != at) return false;
  std::size_t got = 0;
  return file.Read(buffer, size, &got).ok() && got == size;
}

std::uint64_t BigEndian(const unsigned char* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// The header of the box at `at`, which must end by `limit`; false past it
// or at a header that does not fit.
bool ReadBoxHeader(InputFile& file, std::int64_t at, std::int64_t limit, BoxHeader* box) {
  unsigned char header[16];
  if (at + 8 > limit || !ReadExactly(file, at, header, 8)) return false;
  std::uint64_t size = BigEndian(header, 4);
  box->type.assign(reinterpret_cast<const char*>(header) + 4, 4);
  box->contents = at + 8;
  if (size == 1) {  // A 64-bit size follows.
    if (at + 16 > limit || !ReadExactly(file, at + 8, header + 8, 8)) return false;
    size = BigEndian(header + 8, 8);
    box->contents = at + 16;
  } else if (size == 0) {  // To the end.
    size = static_cast<std::uint64_t>(limit - at);
  }
  if (size < static_cast<std::uint64_t>(box->contents - at) ||
      size > static_cast<std::uint64_t>(limit - at))
    return false;
  box->end = at + static_cast<std::int64_t>(size);
  return true;
}

// The boxes within [from, end), by their headers, to `each` until it says
// stop; more than kMostHeifItems of them, or a header that does not fit,
// end the walk. How many were seen.
template <typename Each>
std::uint32_t Children(InputFile& file, std::int64_t from, std::int64_t end, Each each) {
  std::uint32_t count = 0;
  BoxHeader box;
  for (std::int64_t at = from; count <= kMostHeifItems && ReadBoxHeader(file, at, end, &box);
       at = box.end) {
    ++count;
    if (!each(box)) break;
  }
  return count;
}

// What the boxes of a HEIF file's meta box declare, by their headers.
struct HeifCounts {
  std::uint64_t items = 0;       // As its iinf box counts them.
  std::uint32_t properties = 0;  // The boxes of its ipco box.
  std::uint64_t profile = 0;     // The bytes of its largest colr box.
};

HeifCounts CountHeif(InputFile& picture) {
  HeifCounts counts;
  const std::int64_t size = picture.Seek(0, SEEK_END);
  BoxHeader meta;
  Children(picture, 0, size, [&](const BoxHeader& box) {
    if (box.type == "meta") meta = box;
    return box.type != "meta";
  });
  if (meta.type != "meta") return counts;
  // Full boxes (meta, iinf) have a version and flags before what follows.
  Children(picture, meta.contents + 4, meta.end, [&](const BoxHeader& box) {
    if (box.type == "iinf") {
      unsigned char head[8];  // Version 0 counts in 2 bytes, later ones in 4.
      const std::int64_t length = std::min<std::int64_t>(box.end - box.contents, sizeof head);
      if (length >= 6 && ReadExactly(picture, box.contents, head, static_cast<std::size_t>(length)))
        counts.items = head[0] == 0 || length < 8 ? BigEndian(head + 4, 2) : BigEndian(head + 4, 4);
    } else if (box.type == "iprp") {
      Children(picture, box.contents, box.end, [&](const BoxHeader& ipco) {
        if (ipco.type != "ipco") return true;
        counts.properties = Children(picture, ipco.contents, ipco.end, [&](const BoxHeader& p) {
          if (p.type == "colr")
            counts.profile =
                std::max(counts.profile, static_cast<std::uint64_t>(p.end - p.contents));
          return true;
        });
        return false;
      });
    }
    return true;
  });
  return counts;
}

}  // namespace

bool HeifOverbuilt(InputFile& picture, std::size_t most_profile_bytes, std::string* why) {
  const HeifCounts counts = CountHeif(picture);
  picture.Seek(0, SEEK_SET);
  if (counts.items > kMostHeifItems) {
    *why = "it holds " + std::to_string(counts.items) + " items, where a photo holds a few hundred";
  } else if (counts.properties > kMostHeifItems) {
    *why = "it holds over " + std::to_string(kMostHeifItems) +
           " properties, where a photo holds a few dozen";
  } else if (counts.profile > most_profile_bytes) {
    *why = "its colour profile takes " + std::to_string(counts.profile >> 20) +
           " MB, more than the " + std::to_string(most_profile_bytes >> 20) +
           " MB any real one needs";
  } else {
    return false;
  }
  return true;
}

bool TiffOverbuilt(InputFile& picture, std::string* why) {
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
  // The strip and tile tables are read only when asked for ("O"): the
  // counts come from the tags alone. "m": read, never map.
  const std::unique_ptr<TIFF, TiffClose> tiff(
      TIFFClientOpenExt("picture", "rmO", &picture, ReadTiff, WriteTiff, SeekTiff, CloseTiff,
                        TiffSize, MapTiff, UnmapTiff, options.get()));
  picture.Seek(0, SEEK_SET);
  if (!tiff) return false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  const bool tiled = TIFFIsTiled(tiff.get()) != 0;
  const unsigned long long pieces =
      tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
  const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
  if (pieces <= kMostTiffPieces || pixels / pieces >= kLeastTiffPiecePixels) return false;
  *why = std::to_string(width) + "x" + std::to_string(height) + " pixels in " +
         std::to_string(pieces) + (tiled ? " tiles" : " strips") + ", far more than they need";
  return true;
}

}  // namespace lumenfold::thumbs
