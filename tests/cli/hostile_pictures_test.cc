// Files made to exhaust the decoder: a few kilobytes that declare millions
// of strips, tiles or grid cells, a profile of tens of megabytes, a header
// that lies about the picture's size, gigabytes of nothing under a
// picture's name. Each is refused, or made, within bounded time and
// memory, with one warning that says why in words; the page is written.
// And files whose names say one format while their bytes say another.
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <vips/vips8>

#include "run_cli.h"
#include "test_pictures.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::WarningsAbout;
using test::CliSetup;
using test::ReadFile;
using test::Solid;
using test::TempDir;
using test::WriteFile;
using test::kHang;
using test::kMostMemoryKb;
using vips::VImage;


std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string Deflated(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9);
  out.resize(size);
  return out;
}

// A grey TIFF of `width` x `height` cut into pieces of `piece_width` x
// `piece_height` (tiles; strips of that many rows when `piece_width` is 0),
// every piece the same few deflated bytes, stored once.
std::string TiffInPieces(std::uint32_t width, std::uint32_t height, std::uint32_t piece_width,
                         std::uint32_t piece_height) {
  const bool tiled = piece_width != 0;
  const std::uint32_t across = tiled ? (width + piece_width - 1) / piece_width : 1;
  const std::uint32_t down = (height + piece_height - 1) / piece_height;
  const std::uint32_t pieces = across * down;
  const std::string piece = Deflated(
      std::string(static_cast<std::size_t>(tiled ? piece_width : width) * piece_height, '\0'));
  constexpr std::uint16_t kShort = 3, kLong = 4;
  constexpr std::uint32_t kEntries = 10;
  const std::uint32_t data = 8 + 2 + kEntries * 12 + 4;
  const std::uint32_t offsets = data + static_cast<std::uint32_t>(piece.size());
  const std::uint32_t counts = offsets + pieces * 4;
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  // In the order of their tags, as TIFF wants them.
  const std::vector<Entry> ifd =
      tiled ? std::vector<Entry>{{256, kLong, 1, width},        {257, kLong, 1, height},
                                 {258, kShort, 1, 8},           {259, kShort, 1, 8},  // Deflate.
                                 {262, kShort, 1, 1},           {277, kShort, 1, 1},
                                 {322, kLong, 1, piece_width},  {323, kLong, 1, piece_height},
                                 {324, kLong, pieces, offsets}, {325, kLong, pieces, counts}}
            : std::vector<Entry>{{256, kLong, 1, width},       {257, kLong, 1, height},
                                 {258, kShort, 1, 8},          {259, kShort, 1, 8},
                                 {262, kShort, 1, 1},          {273, kLong, pieces, offsets},
                                 {277, kShort, 1, 1},          {278, kLong, 1, piece_height},
                                 {279, kLong, pieces, counts}, {284, kShort, 1, 1}};
  std::string tiff = std::string("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(kEntries, 2);
  for (const Entry& entry : ifd) {
    tiff += LittleEndian(entry.tag, 2) + LittleEndian(entry.type, 2) + LittleEndian(entry.count, 4);
    tiff += entry.type == kShort ? LittleEndian(entry.value, 2) + std::string(2, '\0')
                                 : LittleEndian(entry.value, 4);
  }
  tiff += LittleEndian(0, 4) + piece;
  const std::string offset = LittleEndian(data, 4);
  const std::string count = LittleEndian(static_cast<std::uint32_t>(piece.size()), 4);
  tiff.reserve(tiff.size() + pieces * 8);
  for (std::uint32_t i = 0; i < pieces; ++i) tiff += offset;
  for (std::uint32_t i = 0; i < pieces; ++i) tiff += count;
  return tiff;
}

// The bytes of a picture libvips encodes.
std::string Encoded(VipsBlob* blob) {
  std::size_t size = 0;
  const void* data = vips_blob_get(blob, &size);
  std::string bytes(static_cast<const char*>(data), size);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

void Check(const heif_error& error) { ASSERT_EQ(error.code, heif_error_Ok) << error.message; }

heif_error Append(heif_context*, const void* data, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The HEIC libheif writes of a picture of one colour, `touch` given the
// picture before it is encoded.
std::string Heic(int width, int height, const std::function<void(heif_image*)>& touch = {}) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  Check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
  heif_encoder_set_lossy_quality(encoder, 50);
  heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
  heif_image* image = nullptr;
  Check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image));
  Check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::memcpy(plane + y * stride + x * 3, "\x20\xC0\x20", 3);
  if (touch) touch(image);
  Check(heif_context_encode_image(context, image, encoder, nullptr, nullptr));
  std::string bytes;
  heif_writer writer{1, Append};
  Check(heif_context_write(context, &writer, &bytes));
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

// Where the box of `type` begins in `file`, found by its name: enough for
// the files libheif writes here, which hold each box once.
std::size_t BoxIn(const std::string& file, const std::string& type) {
  const std::size_t at = file.find(type);
  EXPECT_NE(at, std::string::npos) << type;
  return at == std::string::npos ? 0 : at - 4;
}

std::uint32_t BoxSize(const std::string& file, std::size_t at) {
  std::uint32_t size = 0;
  for (std::size_t i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(file[at + i]);
  return size;
}

std::string Box(const std::string& type, const std::string& payload) {
  return BigEndian(static_cast<std::uint32_t>(8 + payload.size()), 4) + type + payload;
}

std::string FullBox(const std::string& type, int version, const std::string& payload) {
  return Box(type, static_cast<char>(version) + std::string(3, '\0') + payload);
}

// A HEIC whose picture is a grid of `columns` x `rows` cells of 64x64,
// every cell the same coded tile, stored once: each cell an item of its own.
std::string HeicGrid(std::uint32_t columns, std::uint32_t rows) {
  const std::string tile = Heic(64, 64);
  const std::size_t hvcc = BoxIn(tile, "hvcC");
  const std::size_t mdat = BoxIn(tile, "mdat");
  const std::string coded = tile.substr(mdat + 8, BoxSize(tile, mdat) - 8);
  const std::uint32_t cells = columns * rows;
  const std::string grid = std::string(2, '\0') + static_cast<char>(rows - 1) +
                           static_cast<char>(columns - 1) + BigEndian(columns * 64, 2) +
                           BigEndian(rows * 64, 2);
  const std::string ftyp = Box("ftyp", "heic" + BigEndian(0, 4) + "mif1heic");
  // Item 1 is the grid, items 2 on its cells.
  const auto meta = [&](std::uint32_t data_at) {
    std::string iloc = std::string("\x44\x00", 2) + BigEndian(cells + 1, 2);
    iloc += BigEndian(1, 2) + BigEndian(0, 2) + BigEndian(1, 2) + BigEndian(data_at, 4) +
            BigEndian(static_cast<std::uint32_t>(grid.size()), 4);
    std::string iinf = BigEndian(cells + 1, 2) +
                       FullBox("infe", 2, BigEndian(1, 2) + BigEndian(0, 2) + "grid" + '\0');
    std::string dimg = BigEndian(1, 2) + BigEndian(cells, 2);
    std::string ipma = BigEndian(cells + 1, 4) + BigEndian(1, 2) + '\x01' + '\x03';
    for (std::uint32_t item = 2; item <= cells + 1; ++item) {
      iloc += BigEndian(item, 2) + BigEndian(0, 2) + BigEndian(1, 2) +
              BigEndian(data_at + static_cast<std::uint32_t>(grid.size()), 4) +
              BigEndian(static_cast<std::uint32_t>(coded.size()), 4);
      iinf += FullBox("infe", 2, BigEndian(item, 2) + BigEndian(0, 2) + "hvc1" + '\0');
      dimg += BigEndian(item, 2);
      ipma += BigEndian(item, 2) + '\x02' + '\x81' + '\x02';
    }
    const std::string ipco =
        Box("ipco", tile.substr(hvcc, BoxSize(tile, hvcc)) +
                        FullBox("ispe", 0, BigEndian(64, 4) + BigEndian(64, 4)) +
                        FullBox("ispe", 0, BigEndian(columns * 64, 4) + BigEndian(rows * 64, 4)));
    return FullBox("meta", 0,
                   FullBox("hdlr", 0, BigEndian(0, 4) + "pict" + std::string(13, '\0')) +
                       FullBox("pitm", 0, BigEndian(1, 2)) + FullBox("iloc", 0, iloc) +
                       FullBox("iinf", 0, iinf) + FullBox("iref", 0, Box("dimg", dimg)) +
                       Box("iprp", ipco + FullBox("ipma", 0, ipma)));
  };
  const std::size_t meta_size = meta(0).size();
  const auto data_at = static_cast<std::uint32_t>(ftyp.size() + meta_size + 8);
  return ftyp + meta(data_at) + Box("mdat", grid + coded);
}

// A HEIC whose ispe box says 64x64 in front of a picture of `side` x `side`.
std::string HeicUnderstatingItsSize(int side) {
  std::string heic = Heic(side, side);
  const std::size_t ispe = BoxIn(heic, "ispe");
  heic.replace(ispe + 12, 8, BigEndian(64, 4) + BigEndian(64, 4));
  return heic;
}

// A HEIC that carries a colour profile of `bytes`.
std::string HeicWithProfile(std::size_t bytes) {
  return Heic(64, 64, [bytes](heif_image* image) {
    std::string profile(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) profile[i] = static_cast<char>(i * 7);
    Check(heif_image_set_raw_color_profile(image, "prof", profile.data(), profile.size()));
  });
}

class PictureFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("hostile_pictures_test"), 0);
    vips_cache_set_max(0);
  }

  // lumenfold-cli on the album, for a photo album or one of thumbnails;
  // whatever the album holds, the run neither hangs nor takes more than
  // its memory, and writes its page.
  CliRun Run(bool photos) const {
    std::vector<std::string> args = {"--thumbnails"};
    if (photos) args = {"--photos", "--size", "3"};
    args.insert(args.end(), {"-y", dir_.folder()});
    CliSetup setup;
    setup.timeout = kHang;
    const CliRun run = test::RunCli(args, setup);
    EXPECT_FALSE(run.timed_out) << "the run hung";
    if (!test::kSanitized) {
      EXPECT_LT(run.max_rss_kb, kMostMemoryKb);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("fine.jpg"), std::string::npos);
    return run;
  }

  // An album of one fine picture and `name` holding `bytes`.
  void Album(const std::string& name, const std::string& bytes) const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.folder()))
      std::filesystem::remove_all(entry.path());
    test::SaveJpeg(Solid(80, 60, test::kRed), dir_ / "fine.jpg");
    WriteFile(dir_ / name, bytes);
  }

  // One warning, on `name`, in `words`; the fine picture's thumbnail made.
  void ExpectRefused(const CliRun& run, const std::string& name, const std::string& words) const {
    EXPECT_EQ(WarningsAbout(run.err, ""), 1U) << run.err;
    EXPECT_EQ(WarningsAbout(run.err, "\"" + name + "\": " + words), 1U) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "DSC_thumbs/fine.jpg.jpg"));
  }

  TempDir dir_;
};

// The same runs on pictures that take seconds to make, or to refuse.
class HostilePictureTest : public PictureFilesTest {};

// A file is read as what its first bytes say, whatever its name; what they
// say nothing of, or name a format the album does not read, is refused in
// words, as is a picture cut short, without the library's own lines.
TEST_F(PictureFilesTest, TheFirstBytesDecideWhatAFileIsRead) {
  const std::string heic = Heic(64, 48);
  const struct {
    const char* name;
    std::string bytes;
    bool photos;
    const char* refusal;  // nullptr: its thumbnail is made.
  } cases[] = {
      {"png.jpg", Encoded(Solid(64, 48, test::kBlue).pngsave_buffer()), false, nullptr},
      {"jpeg.gif", Encoded(Solid(64, 48, test::kBlue).jpegsave_buffer()), false, nullptr},
      {"heic.jpg", heic, true, nullptr},
      {"heic.jpg", heic, false,
       "unsupported here: its format, HEIC, is read for photo albums (--photos) only"},
      {"text.jpg", "<html>not a picture</html>\n", false,
       "not a picture: its first bytes are those of no JPEG, GIF, PNG or WebP file"},
      {"text.png", "<html>not a picture</html>\n", true,
       "not a picture: its first bytes are those of no JPEG, GIF, PNG, WebP, AVIF, HEIC, HEIF, "
       "JPEG XL, TIFF, MP4, QuickTime, WebM, Matroska or 3GP file"},
      {"empty.jpg", "", false, "not a picture: the file is empty"},
      {"cut.heic", heic.substr(0, heic.size() / 2), true,
       "damaged or truncated: its HEIC data cannot be decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.photos ? " in a photo album" : ""));
    Album(c.name, c.bytes);
    const CliRun run = Run(c.photos);
    if (c.refusal == nullptr) {
      EXPECT_EQ(WarningsAbout(run.err, ""), 0U) << run.err;
      EXPECT_TRUE(std::filesystem::exists(dir_ / ("DSC_thumbs/" + std::string(c.name) + ".jpg")));
    } else {
      ExpectRefused(run, c.name, c.refusal);
      for (const char* internal : {"source_custom", "bad seek", "VIPS", "heifload"})
        EXPECT_EQ(run.err.find(internal), std::string::npos) << run.err;
    }
  }
}

// Gigabytes of nothing, which cost the disk nothing, under a JPEG's name:
// nothing but its first bytes is read.
TEST_F(PictureFilesTest, ASparseFileOfZerosIsRefusedAtOnce) {
  for (const off_t size : {off_t{4} << 30, off_t{16} << 30}) {
    SCOPED_TRACE(size);
    Album("zeros.jpg", "");
    ASSERT_EQ(truncate((dir_ / "zeros.jpg").c_str(), size), 0);
    ExpectRefused(Run(false), "zeros.jpg",
                  "not a picture: its first bytes are those of no JPEG, GIF, PNG or WebP file");
  }
}

// Pictures whose structure is far beyond what their pixels need are
// refused from their headers, before the decoder spends minutes on them.
TEST_F(HostilePictureTest, PicturesBuiltToExhaustTheDecoderAreRefusedFromTheirHeaders) {
  const struct {
    const char* name;
    std::function<std::string()> bytes;
    const char* words;
  } bombs[] = {
      {"strips.tif", [] { return TiffInPieces(100, 2'000'000, 0, 1); },
       "too large to decode: 100x2000000 pixels in 2000000 strips, far more than they need"},
      {"tiles.tif", [] { return TiffInPieces(14000, 14000, 16, 16); },
       "too large to decode: 14000x14000 pixels in 765625 tiles, far more than they need"},
      {"grid.heic", [] { return HeicGrid(140, 140); }, "too large to decode: "},
      {"profile.heic", [] { return HeicWithProfile(48u << 20); },
       "too large to decode: its colour profile takes 48 MB"},
  };
  for (const auto& bomb : bombs) {
    SCOPED_TRACE(bomb.name);
    Album(bomb.name, bomb.bytes());
    ExpectRefused(Run(true), bomb.name, bomb.words);
  }
}

// A header that says 64x64 in front of a picture of 8192x8192: the memory
// budget reckons with the header, and the run must stay within its own.
TEST_F(HostilePictureTest, AHeicUnderstatingItsSizeStaysWithinTheMemoryOfARun) {
  Album("small.heic", HeicUnderstatingItsSize(8192));
  const CliRun run = Run(true);
  EXPECT_LE(WarningsAbout(run.err, ""), 1U) << run.err;
  if (WarningsAbout(run.err, "") == 1U) ExpectRefused(run, "small.heic", "");
}

}  // namespace
}  // namespace lumenfold
