// Captions and dates read from metadata blocks that Exiv2 itself writes, as
// cameras and photo programs would, and from broken ones.
#include "picture_metadata.h"

#include <gtest/gtest.h>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/jpgimage.hpp>
#include <exiv2/properties.hpp>
#include <exiv2/value.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumenfold::thumbs {

// gtest calls this overload to show a PictureMetadata in failure messages, so a mismatch prints
// both fields quoted, e.g. {"from XMP", "2001-02-03T04:05:06"}.
void PrintTo(const PictureMetadata& metadata, std::ostream* out) {
  *out << "{\"" << metadata.caption << "\", \"" << metadata.date_taken << "\"}";
}

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// EXIF as a JPEG's APP1 segment holds it, "Exif\0\0" and all.
std::string ExifBlock(const Fields& fields, Exiv2::ByteOrder order = Exiv2::littleEndian) {
  Exiv2::ExifData exif;
  for (const auto& [key, text] : fields) exif[key] = text;
  Exiv2::Blob blob;
  // Exiv2 writes the TIFF structure that EXIF data uses, in the byte order given, into blob.
  Exiv2::ExifParser::encode(blob, order, exif);
  // The length 6 keeps the two NUL bytes; a plain literal would end at "Exif". The reading tests
  // use substr(6) to take exactly this prefix off again.
  return std::string("Exif\0\0", 6) + std::string(blob.begin(), blob.end());
}

// Each text is read as a LangAltValue, so it must begin with a lang= qualifier as XmpDescription
// gives it; each field gets its own value.
std::string XmpBlock(const Fields& fields) {
  Exiv2::XmpData xmp;
  for (const auto& [key, text] : fields) {
    Exiv2::LangAltValue value;
    value.read(text);
    xmp.add(Exiv2::XmpKey(key), &value);
  }
  std::string packet;
  // EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning void; a
  // failed encode still returns whatever packet was made.
  EXPECT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
  return packet;
}

std::string XmpDescription(const std::string& text) {
  return XmpBlock({{"Xmp.dc.description", "lang=x-default " + text}});
}

Exiv2::IptcData Iptc(const Fields& fields) {
  Exiv2::IptcData iptc;
  for (const auto& [key, text] : fields) iptc[key] = text;
  return iptc;
}

// IPTC as a JPEG's APP13 segment holds it: in a Photoshop resource.
std::string IptcBlock(const Fields& fields) {
  // With no existing resource data (nullptr, 0), setIptcIrb builds a resource block holding only
  // these records.
  const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, Iptc(fields));
  // Fourteen bytes, so the NUL ending the name is kept; the "no name" case below strips exactly
  // these 14 with substr(14).
  return std::string("Photoshop 3.0\0", 14) + std::string(reinterpret_cast<const char*>(irb.pData_),
                                                          static_cast<std::size_t>(irb.size_));
}

// IPTC as a TIFF's tag holds it: the records alone.
std::string IptcRecords(const Fields& fields) {
  const Exiv2::DataBuf records = Exiv2::IptcParser::encode(Iptc(fields));
  return std::string(reinterpret_cast<const char*>(records.pData_),
                     static_cast<std::size_t>(records.size_));
}

std::string ExifDescription(const std::string& text) {
  return ExifBlock({{"Exif.Image.ImageDescription", text}});
}

std::string IptcCaption(const std::string& text) {
  return IptcBlock({{"Iptc.Application2.Caption", text}});
}

// The blocks of a case, owned by it (MetadataBlocks only views them).
struct Blocks {
  // The field order matches MetadataBlocks' order, and the positional initialisers in every case
  // table rely on it.
  std::string exif, xmp, iptc, image_description;
  // The result views these strings, so a Blocks must outlive it; in Caption(c.blocks) the Blocks
  // is an element of the case table, which outlives the call.
  operator MetadataBlocks() const { return {exif, xmp, iptc, image_description}; }
};

std::string Caption(const MetadataBlocks& blocks) { return ReadPictureMetadata(blocks).caption; }

// Order of precedence: XMP, then IPTC, then EXIF, then the TIFF description. EXIF holding only a
// camera make gives no caption, and IPTC is found both without the Photoshop wrapper and without
// its 14-byte name.
TEST(PictureMetadata, CaptionComesFromTheFirstSourceThatHasOne) {
  const std::string xmp = XmpDescription("from XMP"), iptc = IptcCaption("from IPTC"),
                    exif = ExifDescription("from EXIF");
  const struct {
    Blocks blocks;
    std::string_view caption;
  } cases[] = {
      {{exif, xmp, iptc, "from TIFF"}, "from XMP"},
      {{exif, "", iptc, "from TIFF"}, "from IPTC"},
      {{exif, "", "", "from TIFF"}, "from EXIF"},
      {{"", "", "", "from TIFF"}, "from TIFF"},
      {{"", "", "", ""}, ""},
      {{ExifBlock({{"Exif.Image.Make", "Canon"}}), "", "", ""}, ""},
      // IPTC as TIFF carries it, without a Photoshop resource around it.
      {{"", "", IptcRecords({{"Iptc.Application2.Caption", "bare records"}}), ""}, "bare records"},
      // A resource block without the "Photoshop 3.0" name before it.
      {{"", "", IptcCaption("no name").substr(14), ""}, "no name"},
  };
  // The expected caption labels the failure, so the failing row shows without an index.
  for (const auto& c : cases) EXPECT_EQ(Caption(c.blocks), c.caption) << c.caption;
}

// Placeholder texts, whether upper or lower case, blank or all NUL (the size-taking constructor
// keeps the eight NULs), are skipped as if absent. When every source is one, as with "default" and
// "DCIM", the caption is "".
TEST(PictureMetadata, CameraPlaceholdersGiveWayToTheNextSource) {
  const std::string real = ExifDescription("Real words");
  const struct {
    Blocks blocks;
    std::string_view caption;
  } cases[] = {
      {{"", XmpDescription("OLYMPUS DIGITAL CAMERA"), IptcCaption("From IPTC"), ""}, "From IPTC"},
      {{real, "", IptcCaption("  sony dsc\0\0"), ""}, "Real words"},
      {{ExifDescription("KODAK Digital Still Camera"), "", "", "tiff words"}, "tiff words"},
      {{ExifDescription("                               "), "", "", "tiff words"}, "tiff words"},
      {{ExifDescription(std::string(8, '\0')), "", "", "tiff words"}, "tiff words"},
      {{ExifDescription("default"), "", "", "DCIM"}, ""},
      // Part of a caption, a camera's name is words like any others.
      {{ExifDescription("SONY DSC at the beach"), "", "", ""}, "SONY DSC at the beach"},
  };
  for (const auto& c : cases) EXPECT_EQ(Caption(c.blocks), c.caption) << c.caption;
}

// A default-language alternative wins over others; without one, the only other language is used. A
// default that is a placeholder gives way to a different language rather than to the next source.
TEST(PictureMetadata, XmpPrefersTheDefaultLanguage) {
  const struct {
    Fields alternatives;
    std::string_view caption;
  } cases[] = {
      {{{"Xmp.dc.description", "lang=\"de-DE\" Hafen"}}, "Hafen"},
      {{{"Xmp.dc.description", "lang=\"de-DE\" Hafen"},
        {"Xmp.dc.description", "lang=x-default Harbour"}},
       "Harbour"},
      // A placeholder in the default language leaves the others.
      {{{"Xmp.dc.description", "lang=x-default SONY DSC"},
        {"Xmp.dc.description", "lang=\"fr\" Port"}},
       "Port"},
  };
  for (const auto& c : cases) {
    Exiv2::XmpData xmp;
    Exiv2::LangAltValue value;
    // Each read adds one more language to the same value, so one key carries all alternatives in
    // one add below.
    for (const auto& [key, text] : c.alternatives) value.read(text);
    xmp.add(Exiv2::XmpKey("Xmp.dc.description"), &value);
    std::string packet;
    // ASSERT here ends the test at once; an unencoded packet would make the caption check
    // meaningless.
    ASSERT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
    EXPECT_EQ(Caption({"", packet, "", ""}), c.caption);
  }
}

// Cleaning, case by case: the invalid 0xFF becomes a replacement character, CR LF and tab each
// become one space and the escape byte is dropped; markup stays as literal text, unescaped; a NUL
// in the TIFF description becomes a space; 100000 bytes are cut to the first 2000.
TEST(PictureMetadata, CaptionsBecomeCleanText) {
  const std::string huge(100000, 'x');
  const struct {
    Blocks blocks;
    std::string_view caption;
  } cases[] = {
      {{ExifDescription("bad \xFF byte\r\nnext\tline\x1B[31m"), "", "", ""},
       "bad \xEF\xBF\xBD byte next line [31m"},
      {{"", XmpDescription("<b>&amp;</b>\xE2\x80\xA8 \xE8\x8A\xB1"), "", ""},
       "<b>&amp;</b> \xE8\x8A\xB1"},
      {{"", "", "", std::string("tiff\0junk", 9)}, "tiff junk"},
      {{"", XmpDescription(huge), "", ""}, std::string_view(huge).substr(0, 2000)},
      // IPTC's own character set is Latin-1, unless it says UTF-8.
      {{"", "", IptcCaption("Caf\xE9"), ""}, "Caf\xC3\xA9"},
      {{"", "", IptcCaption("Caf\xC3\xA9"), ""}, "Caf\xC3\xA9"},
      {{"", "",
        IptcBlock(
            {{"Iptc.Envelope.CharacterSet", "\x1B%G"}, {"Iptc.Application2.Caption", "Caf\xE9"}}),
        ""},
       "Caf\xEF\xBF\xBD"},
  };
  // Latin-1 0xE9 becomes two UTF-8 bytes, bytes already valid as UTF-8 pass unchanged, and once
  // the envelope declares UTF-8 a lone 0xE9 is invalid and replaced.
  for (const auto& c : cases) EXPECT_EQ(Caption(c.blocks), c.caption);
}

// Only the EXIF block is filled, so any date must come from EXIF.
std::string DateTaken(const Fields& fields) {
  return ReadPictureMetadata({ExifBlock(fields), "", "", ""}).date_taken;
}

// "2023:08:15 19:30:05" becomes "2023-08-15T19:30:05"; a given offset is appended as is, a blank
// one is dropped.
TEST(PictureMetadata, DateTakenWithItsOffsetWhenGiven) {
  EXPECT_EQ(DateTaken({{"Exif.Photo.DateTimeOriginal", "2023:08:15 19:30:05"}}),
            "2023-08-15T19:30:05");
  EXPECT_EQ(DateTaken({{"Exif.Photo.DateTimeOriginal", "2023:08:15 19:30:05"},
                       {"Exif.Photo.OffsetTimeOriginal", "+09:00"}}),
            "2023-08-15T19:30:05+09:00");
  EXPECT_EQ(DateTaken({{"Exif.Photo.DateTimeOriginal", "2023:08:15 19:30:05"},
                       {"Exif.Photo.OffsetTimeOriginal", "   :  "}}),
            "2023-08-15T19:30:05");
  // Only the moment of taking counts; the file's last change is another.
  EXPECT_EQ(DateTaken({{"Exif.Image.DateTime", "2023:08:15 19:30:05"}}), "");
  // An all-zero date counts as no date at all rather than a moment.
  EXPECT_EQ(DateTaken({{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}}), "");
  EXPECT_EQ(ReadPictureMetadata({"", XmpDescription("x"), "", ""}).date_taken, "");
}

// Both byte orders are read, each with and without the 6-byte "Exif\0\0" prefix. Streaming order
// into the failure message prints the enum's number, marking which pass failed.
TEST(PictureMetadata, ReadsExifWithOrWithoutItsNameInEitherByteOrder) {
  const Fields fields = {{"Exif.Image.ImageDescription", "Harbour"},
                         {"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"}};
  const PictureMetadata expected = {"Harbour", "2001-02-03T04:05:06"};
  for (const Exiv2::ByteOrder order : {Exiv2::littleEndian, Exiv2::bigEndian}) {
    const std::string block = ExifBlock(fields, order);
    EXPECT_EQ(ReadPictureMetadata({block, "", "", ""}), expected) << order;
    EXPECT_EQ(ReadPictureMetadata({block.substr(6), "", "", ""}), expected) << order;
  }
}

TEST(PictureMetadata, BrokenBlocksGiveNothingAndLeaveTheOthers) {
  const std::string exif = ExifBlock({{"Exif.Image.ImageDescription", "from EXIF"},
                                      {"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"}});
  const std::string xmp = XmpDescription("from XMP");
  const std::string iptc = IptcCaption("from IPTC");

  // Every length of each block cut short: no crash, and what a block still
  // gives is its own.
  for (std::size_t size = 0; size < exif.size(); ++size) {
    const PictureMetadata read = ReadPictureMetadata(Blocks{exif.substr(0, size), "", "", "tiff"});
    // A cut block gives either nothing, so the TIFF text shows through, or its own complete
    // caption; never a partial or foreign one.
    EXPECT_TRUE(read.caption == "tiff" || read.caption == "from EXIF") << size;
  }
  for (std::size_t size = 0; size < xmp.size(); ++size) {
    const std::string caption = Caption(Blocks{"", xmp.substr(0, size), "", "tiff"});
    EXPECT_TRUE(caption == "tiff" || caption == "from XMP") << size;
  }
  for (std::size_t size = 0; size < iptc.size(); ++size) {
    const std::string caption = Caption(Blocks{"", "", iptc.substr(0, size), "tiff"});
    // Looser than the others: a cut IPTC block may still yield its caption shortened, so only its
    // start is checked.
    EXPECT_TRUE(caption == "tiff" || caption.starts_with("from")) << size;
  }

  std::string garbage;
  // i * 7919 % 251 spreads bytes over 0 to 250 without a short repeat; i = 1 gives 138.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(i * 7919 % 251);
  // A little-endian TIFF header whose first-directory offset points far past the 4104 bytes that
  // exist.
  const std::string broken_tiff = std::string("II*\0\xFF\xFF\xFF\x7F", 8) + garbage;
  EXPECT_EQ(ReadPictureMetadata({broken_tiff, garbage, garbage, ""}), PictureMetadata{});
  // Only the opening bytes each kind of block starts with, and nothing after them.
  EXPECT_EQ(ReadPictureMetadata({std::string_view("MM\0*", 4), "<x:xmpmeta", "8BIM", ""}),
            PictureMetadata{});
  // A broken EXIF block and an unfinished XMP packet do not stop the IPTC caption from being
  // found.
  EXPECT_EQ(Caption({broken_tiff, "<?xpacket begin", iptc, ""}), "from IPTC");
  EXPECT_EQ(ReadPictureMetadata({exif, garbage, garbage, ""}),
            (PictureMetadata{"from EXIF", "2001-02-03T04:05:06"}));
}

TEST(PictureMetadata, BlocksOverAMebibyteAreLeftUnread) {
  const std::string exif = ExifDescription("from EXIF");
  // 1 << 20 = 1048576 bytes; the padding makes the first block exactly that size, the second one
  // byte over.
  const std::size_t mebibyte = 1 << 20;
  EXPECT_EQ(Caption({exif + std::string(mebibyte - exif.size(), '\0'), "", "", ""}), "from EXIF");
  EXPECT_EQ(Caption({exif + std::string(mebibyte - exif.size() + 1, '\0'), "", "", "tiff"}),
            "tiff");
  // The limit holds for the TIFF description too, and with nothing else present the caption is "".
  EXPECT_EQ(Caption({"", "", "", std::string(mebibyte + 1, 'x')}), "");
}

// The module makes several pictures at once. Each picture's XMP carries a
// namespace Exiv2 does not know yet, which reading it registers while other
// threads read theirs: the part of the toolkit least safe to share.
TEST(PictureMetadata, ReadsOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 8, kPictures = 40;
  std::vector<std::string> packets;
  for (int i = 0; i < kThreads * kPictures; ++i) {
    // Each picture gets its own namespace, so every read meets a prefix not met before.
    const std::string ns = "http://example.com/lumenfold-test/" + std::to_string(i) + "/";
    // The namespace must be known while encoding, or Exiv2 could not write the lft key.
    Exiv2::XmpProperties::registerNs(ns, "lft" + std::to_string(i));
    Exiv2::XmpData xmp;
    xmp["Xmp.lft" + std::to_string(i) + ".note"] = "private";
    xmp["Xmp.dc.description"] = "lang=x-default Harbour " + std::to_string(i);
    std::string packet;
    ASSERT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
    // Unregistered right after encoding, so each reader thread finds the namespace unknown and
    // registers it during its own read.
    Exiv2::XmpProperties::unregisterNs(ns);
    packets.push_back(std::move(packet));
  }
  const std::string exif = ExifBlock({{"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"},
                                      {"Exif.Photo.OffsetTimeOriginal", "-03:30"}});
  const std::string iptc = IptcCaption("from IPTC");

  std::vector<int> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Thread t takes every kThreads-th picture: t = 2 reads 2, 10, 18 … 314, forty in all.
      for (int i = t; i < kThreads * kPictures; i += kThreads) {
        const PictureMetadata expected = {"Harbour " + std::to_string(i),
                                          "2001-02-03T04:05:06-03:30"};
        // Each thread counts only into its own slot, so no counter is shared; the counts are
        // checked once all threads are done.
        mismatches[t] += ReadPictureMetadata({exif, packets[i], iptc, ""}) == expected ? 0 : 1;
      }
    });
  }
  // Joining before the check makes every thread's count complete and visible to this thread.
  for (std::thread& thread : threads) thread.join();
  for (const int mismatched : mismatches) EXPECT_EQ(mismatched, 0);
}

}  // namespace
}  // namespace lumenfold::thumbs
