// lumenfold-cli --photos, run as a user would, on a folder of the formats
// cameras and phones store today, made here with libvips and libheif.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <libheif/heif.h>
#include <vips/vips8>

#include "file_times.h"
#include "run_cli.h"
#include "test_pictures.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::kBlue;
using test::kRed;
using test::kWhite;
using test::kYellowPage;
using test::MarkEdited;
using test::ModifiedNs;
using test::Near;
using test::PixelAt;
using test::Quadrants;
using test::ReadFile;
using test::RunCli;
using test::SaveJpeg;
using test::StoredAs;
using test::TempDir;
using test::WriteFile;
using vips::VImage;

// The picture with its left half clear.
VImage HalfClear(const VImage& image) {
  const VImage alpha = VImage::black(image.width() / 2, image.height())
                           .join(VImage::black(image.width() - image.width() / 2, image.height()) + 255,
                                 VIPS_DIRECTION_HORIZONTAL)
                           .cast(VIPS_FORMAT_UCHAR);
  return image.bandjoin(alpha);
}

void SaveHeif(const VImage& image, const std::string& path, VipsForeignHeifCompression compression) {
  image.heifsave(path.c_str(), VImage::option()->set("compression", compression)->set("Q", 80));
}

// The EXIF block of a picture turned by `orientation`, and nothing else.
std::string ExifWithOrientation(int orientation) {
  std::string exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
  exif[19] = static_cast<char>(orientation);
  return exif;
}

void Check(const heif_error& error) { ASSERT_EQ(error.code, heif_error_Ok) << error.message; }

// libheif's picture of the sRGB picture `stored`.
heif_image* HeifImageOf(const VImage& stored) {
  heif_image* image = nullptr;
  Check(heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image));
  Check(heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  std::size_t size = 0;
  const auto* pixels = static_cast<const std::uint8_t*>(stored.write_to_memory(&size));
  for (int y = 0; y < stored.height(); ++y)
    std::memcpy(plane + static_cast<std::ptrdiff_t>(y) * stride,
                pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stored.width()) * 3,
                static_cast<std::size_t>(stored.width()) * 3);
  g_free(const_cast<std::uint8_t*>(pixels));
  return image;
}

// A HEIC as a phone stores a photo: the pixels as the sensor saw them
// (`upright` turned by `orientation`), an irot box and an EXIF orientation
// that both say how to turn them, and, unless `thumbnail_side` is 0, a
// small copy beside them (of `small`, where given, to tell it apart), all
// written by libheif.
void SaveAsPhoneDoes(const VImage& upright, const std::string& path, int orientation,
                     int thumbnail_side, const VImage* small = nullptr) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  Check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
  heif_encoder_set_lossy_quality(encoder, 80);
  heif_image* image = HeifImageOf(StoredAs(upright, orientation).copy_memory());
  heif_image* small_image =
      small == nullptr ? image : HeifImageOf(StoredAs(*small, orientation).copy_memory());
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = static_cast<heif_orientation>(orientation);
  heif_image_handle* handle = nullptr;
  Check(heif_context_encode_image(context, image, encoder, options, &handle));
  const std::string exif = ExifWithOrientation(orientation);
  Check(heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size())));
  if (thumbnail_side > 0) {
    heif_image_handle* thumbnail = nullptr;
    Check(heif_context_encode_thumbnail(context, small_image, handle, encoder, options,
                                        thumbnail_side, &thumbnail));
    heif_image_handle_release(thumbnail);
  }
  Check(heif_context_write_to_file(context, path.c_str()));
  heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  if (small_image != image) heif_image_release(small_image);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
}

class PhotosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("photos_test"), 0);
    vips_cache_set_max(0);
  }

  CliRun Run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--photos", "--size", "3", "-y", dir_.folder()});
    return RunCli(args);
  }
  std::string Thumbs(const std::string& file) const { return dir_ / ("DSC_thumbs/" + file); }
  static VImage Load(const std::string& path) {
    return VImage::new_from_file(path.c_str(), VImage::option()->set("access", VIPS_ACCESS_RANDOM));
  }
  // Every file of the thumbnail folder but the record and the lock, by when
  // it was written.
  std::map<std::string, std::int64_t> Made() const {
    std::map<std::string, std::int64_t> made;
    for (const auto& entry : std::filesystem::directory_iterator(Thumbs("")))
      if (entry.path().filename() != ".lumenfold-thumbs" &&
          entry.path().filename() != ".lumenfold.lock")
        made[entry.path().filename()] = ModifiedNs(entry.path());
    return made;
  }

  TempDir dir_;
};

// Every format is a picture with a thumbnail of its box (and one of half
// that), upright, its clear parts in the page colour, opening its view
// page; what browsers do not display gets an upright JPEG copy without
// metadata, which the view page links; a broken file keeps its own link,
// with one warning, and the page is still written.
TEST_F(PhotosTest, EveryFormatIsAPictureWithAThumbnailAndALinkBrowsersShow) {
  const VImage upright = Quadrants();  // 400x200, red at the top left.
  SaveJpeg(upright, dir_ / "q.jpg");
  HalfClear(upright).pngsave((dir_ / "alpha.png").c_str());
  upright.webpsave((dir_ / "w.webp").c_str());
  SaveHeif(upright, dir_ / "a.avif", VIPS_FOREIGN_HEIF_COMPRESSION_AV1);
  SaveHeif(upright, dir_ / "h.heic", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC);
  SaveAsPhoneDoes(upright, dir_ / "turned.heic", 6, 0);
  SaveAsPhoneDoes(upright.resize(2), dir_ / "IMG_0001.HEIC", 6, 320);
  upright.jxlsave((dir_ / "x.jxl").c_str());
  upright.tiffsave((dir_ / "s.TIF").c_str());
  const std::string heic = ReadFile(dir_ / "h.heic");
  WriteFile(dir_ / "broken.heic", heic.substr(0, heic.size() / 2));
  WriteFile(dir_ / "notes.txt", "x");

  const CliRun run = Run({"-f", "all"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("no thumbnail for \"broken.heic\""), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("warning"), run.err.rfind("warning")) << "one warning: " << run.err;
  const std::string page = ReadFile(dir_ / "DSC.htm");
  EXPECT_NE(page.find("<a href=\"notes.txt\"><b>Down Load</b>notes.txt</a>"), std::string::npos);

  const struct {
    const char* name;
    const char* link;  // The full-size copy the view page links; "" for none.
    int width, height;  // Upright.
  } pictures[] = {
      {"q.jpg", "", 400, 200},       {"alpha.png", "", 400, 200},
      {"w.webp", "", 400, 200},      {"a.avif", "", 400, 200},
      {"h.heic", "DSC_thumbs/h.heic.view.jpg", 400, 200},
      {"turned.heic", "DSC_thumbs/turned.heic.view.jpg", 400, 200},
      {"IMG_0001.HEIC", "DSC_thumbs/IMG_0001.HEIC.view.jpg", 800, 400},
      {"x.jxl", "DSC_thumbs/x.jxl.view.jpg", 400, 200},
      {"s.TIF", "DSC_thumbs/s.TIF.view.jpg", 400, 200},
  };
  for (const auto& picture : pictures) {
    const std::string name = picture.name;
    const std::string link = picture.link;
    const std::string thumbs = "DSC_thumbs/" + name;
    EXPECT_NE(page.find("<a href=\"" + thumbs + ".html\"><img src=\"" + thumbs + ".1x.jpg\" srcset=\"" +
                        thumbs + ".1x.jpg 1x, " + thumbs + ".jpg 2x\" width=\"160\" height=\"120\" alt=\"" +
                        name + "\""),
              std::string::npos)
        << name;
    EXPECT_EQ(Load(Thumbs(name + ".1x.jpg")).width(), 160) << name;
    const std::string view_page = ReadFile(Thumbs(name + ".html"));
    EXPECT_EQ(view_page.find("Full-size JPEG") != std::string::npos, !link.empty()) << name;
    // 2:1 in 320x240: bands of page colour above and below.
    const VImage thumb = Load(Thumbs(name + ".jpg"));
    EXPECT_EQ(thumb.width(), 320) << name;
    EXPECT_EQ(thumb.height(), 240) << name;
    EXPECT_TRUE(Near(PixelAt(thumb, 160, 10), kYellowPage)) << name;
    EXPECT_TRUE(Near(PixelAt(thumb, 240, 180), kWhite)) << name;
    const bool clear_left = name == "alpha.png";
    EXPECT_TRUE(Near(PixelAt(thumb, 40, 60), clear_left ? kYellowPage : kRed)) << name;
    EXPECT_TRUE(Near(PixelAt(thumb, 40, 180), clear_left ? kYellowPage : kBlue)) << name;
    if (!*picture.link) continue;
    EXPECT_NE(view_page.find("<a href=\"" + name + ".view.jpg\">Full-size JPEG</a>"),
              std::string::npos)
        << name;
    const VImage view = Load(dir_ / link);
    EXPECT_EQ(std::string(view.get_string("vips-loader")), "jpegload") << name;
    EXPECT_EQ(view.width(), picture.width) << name;
    EXPECT_EQ(view.height(), picture.height) << name;
    EXPECT_TRUE(Near(PixelAt(view, picture.width / 4, picture.height / 4), kRed)) << name;
    EXPECT_EQ(view.get_typeof("exif-data"), 0U) << name << ": metadata left in";
  }
  EXPECT_NE(page.find("<a href=\"broken.heic\"><img src=\"broken.heic\" width=\"160\" "
                      "height=\"120\" alt=\"broken.heic\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Thumbs("broken.heic.view.jpg")));
  EXPECT_FALSE(std::filesystem::exists(Thumbs("broken.heic.html")));
}

// A thumbnail made alone takes the small copy a phone stores for a box it
// fills, even exactly, saving the decoding of the photo; for a larger box
// the photo is decoded. Made with the picture's other renditions, it comes
// from the one decoding they share. The copy here is of another picture,
// to tell which was used.
TEST_F(PhotosTest, AThumbnailComesFromThePhonesSmallCopyWhenThatFillsTheBox) {
  const VImage green = test::Solid(800, 600, test::kGreen);
  SaveAsPhoneDoes(Quadrants().resize(2, VImage::option()->set("vscale", 3.0)), dir_ / "IMG_0001.HEIC",
                  6, 320, &green);
  ASSERT_EQ(Run({"-q"}).status, 0);  // A box of 320x240, which the copy fills.
  EXPECT_FALSE(Near(PixelAt(Load(Thumbs("IMG_0001.HEIC.jpg")), 160, 120), test::kGreen));
  const VImage view = Load(Thumbs("IMG_0001.HEIC.view.jpg"));
  EXPECT_EQ(view.width(), 800);
  EXPECT_EQ(view.height(), 600);
  EXPECT_TRUE(Near(PixelAt(view, 200, 150), kRed));

  std::filesystem::remove(Thumbs("IMG_0001.HEIC.jpg"));
  ASSERT_EQ(Run({"-q"}).status, 0);
  EXPECT_TRUE(Near(PixelAt(Load(Thumbs("IMG_0001.HEIC.jpg")), 160, 120), test::kGreen));

  std::filesystem::remove(Thumbs("IMG_0001.HEIC.jpg"));
  const CliRun larger = RunCli({"--photos", "--size", "2", "-y", "-q", dir_.folder()});
  ASSERT_EQ(larger.status, 0) << larger.err;
  const VImage thumb = Load(Thumbs("IMG_0001.HEIC.jpg"));
  EXPECT_EQ(thumb.width(), 512);
  EXPECT_TRUE(Near(PixelAt(thumb, 128, 96), kRed));
}

// A picture tagged with another colour profile (as phones tag photos
// Display P3) is linked through a copy whose colours are converted to sRGB,
// not merely stripped of the profile.
TEST_F(PhotosTest, AViewCopyHasTheColoursOfItsPictureInSrgb) {
  const test::Rgb green{0, 200, 0};
  const VImage in_p3 = test::Solid(64, 48, green).icc_transform(
      "p3", VImage::option()->set("input_profile", "srgb")->set("embedded", false));
  ASSERT_FALSE(Near(PixelAt(in_p3, 8, 8), green)) << "the profile should change the numbers";
  in_p3.tiffsave((dir_ / "p3.tif").c_str());
  ASSERT_EQ(Run({"-q"}).status, 0);
  EXPECT_TRUE(Near(PixelAt(Load(Thumbs("p3.tif.view.jpg")), 8, 8), green));
}

// A copy is made again only with its picture, and goes with it; a view
// page only when what it shows changed, its neighbours and place included.
TEST_F(PhotosTest, TouchingOneHeicRemakesOnlyItsFilesAndRemovingItRemovesThem) {
  for (const char* name : {"a.heic", "b.heic"}) SaveHeif(Quadrants(), dir_ / name, VIPS_FOREIGN_HEIF_COMPRESSION_HEVC);
  SaveJpeg(Quadrants(), dir_ / "c.jpg");
  ASSERT_EQ(Run({"-q"}).status, 0);
  const std::map<std::string, std::int64_t> first = Made();
  ASSERT_EQ(first.size(), 11U);  // Two thumbnails and a view page each; the HEICs' copies.

  ASSERT_TRUE(MarkEdited(dir_ / "a.heic"));
  ASSERT_EQ(Run({"-q"}).status, 0);
  const std::map<std::string, std::int64_t> second = Made();
  for (const auto& [file, when] : first) {
    const bool remade = file == "a.heic.jpg" || file == "a.heic.1x.jpg" || file == "a.heic.view.jpg";
    EXPECT_EQ(second.at(file) != when, remade) << file;
  }

  std::filesystem::remove(dir_ / "a.heic");
  const CliRun run = Run({});
  ASSERT_EQ(run.status, 0) << run.err;
  // b's page loses its previous picture, and c's place is now 2 / 2.
  EXPECT_NE(run.err.find("thumbnails: 0 made, 4 kept, 2 removed; JPEG copies: 0 made, 1 kept, 1 "
                         "removed; view pages: 2 made, 0 kept, 1 removed"),
            std::string::npos)
      << run.err;
  const std::map<std::string, std::int64_t> third = Made();
  for (const char* gone : {"a.heic.jpg", "a.heic.1x.jpg", "a.heic.view.jpg", "a.heic.html"})
    EXPECT_EQ(third.count(gone), 0U) << gone;
  EXPECT_EQ(third.size(), 7U);
}

// Sets metadata as cameras and editors write it, with Exiv2's own tool.
void SetMetadata(const std::string& path, const std::vector<std::string>& commands) {
  std::string line = "exiv2";
  for (const std::string& command : commands) line += " -M'" + command + "'";
  ASSERT_EQ(std::system((line + " '" + path + "'").c_str()), 0) << line;
}

// A caption comes from captions.txt before the picture's metadata, which
// gives one unless it is a camera's placeholder; the date taken shows, and
// orders the album with --order date. A line of captions.txt that names no
// picture is told of by its number. Changing a caption rewrites that
// picture's view page and nothing else.
TEST_F(PhotosTest, CaptionsAndDatesComeFromTheFileAndTheMetadata) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) SaveJpeg(Quadrants(), dir_ / name);
  SetMetadata(dir_ / "a.jpg", {"set Exif.Image.ImageDescription Ascii OLYMPUS DIGITAL CAMERA",
                               "set Exif.Photo.DateTimeOriginal Ascii 2024:05:01 10:00:00",
                               "set Exif.Photo.OffsetTimeOriginal Ascii +02:00"});
  SetMetadata(dir_ / "b.jpg", {"set Xmp.dc.description lang=x-default Lunch by the lake",
                               "set Exif.Photo.DateTimeOriginal Ascii 2023:08:02 12:30:00"});
  SetMetadata(dir_ / "c.jpg", {"set Iptc.Application2.Caption String From the metadata"});
  WriteFile(dir_ / "captions.txt", "# Ours\nc.jpg: From the file: ours\nz.jpg: nobody\n");

  const CliRun run = Run({"--order", "date"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("captions.txt:3: "), std::string::npos) << run.err;
  const std::string page = ReadFile(dir_ / "DSC.htm");
  const std::size_t b = page.find("<p>b.jpg</p><p class=\"cap\">Lunch by the lake</p>");
  const std::size_t a = page.find("<p>a.jpg</p></li>");
  const std::size_t c = page.find("<p>c.jpg</p><p class=\"cap\">From the file: ours</p>");
  ASSERT_NE(b, std::string::npos) << page;
  ASSERT_NE(a, std::string::npos) << "no placeholder shown: " << page;
  ASSERT_NE(c, std::string::npos) << page;
  EXPECT_TRUE(b < a && a < c) << "by date, then the undated by name";
  EXPECT_NE(ReadFile(Thumbs("a.jpg.html"))
                .find("<time datetime=\"2024-05-01T10:00:00+02:00\">2024-05-01 10:00</time>"),
            std::string::npos);

  const std::map<std::string, std::int64_t> before = Made();
  WriteFile(dir_ / "captions.txt", "c.jpg: Another\n");
  ASSERT_EQ(Run({"-q", "--order", "date"}).status, 0);
  const std::map<std::string, std::int64_t> after = Made();
  for (const auto& [file, when] : before)
    EXPECT_EQ(after.at(file) != when, file == "c.jpg.html") << file;
}

// The first filter takes every picture the page shows; the others keep
// their meaning; without --photos nothing changes.
TEST_F(PhotosTest, FiltersListWhatThePageShows) {
  for (const char* name : {"a.jpg", "b.GIF", "c.png", "d.Heic", "e.avif", "f.tiff", "g.txt"})
    WriteFile(dir_ / name, "x");
  const struct {
    std::vector<std::string> args;
    const char* listed;
  } cases[] = {
      {{"--photos"}, "a.jpg\nb.GIF\nc.png\nd.Heic\ne.avif\nf.tiff\n"},
      {{"--photos", "-f", "jpeg"}, "a.jpg\n"},
      {{"--photos", "-f", "gif"}, "b.GIF\n"},
      {{"--photos", "-f", "all"}, "a.jpg\nb.GIF\nc.png\nd.Heic\ne.avif\nf.tiff\ng.txt\n"},
      {{}, "a.jpg\nb.GIF\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--list", dir_.folder()});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.listed) << ::testing::PrintToString(c.args);
  }
  const CliRun full = RunCli({"--photos", "--size", "full", dir_.folder()});
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("--photos: needs --size 2, 3 or 4"), std::string::npos) << full.err;
}

}  // namespace
}  // namespace lumenfold
