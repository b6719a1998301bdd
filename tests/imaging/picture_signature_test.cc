// The format a file's first bytes say it is, as cameras, phones and
// programs begin their files, and as files that only look like pictures do.
#include "picture_signature.h"

#include <gtest/gtest.h>

#include <string>

namespace lumenfold::thumbs {
namespace {

using namespace std::string_literals;

// An ftyp box: its size, "ftyp", the major brand, a minor version and the
// compatible brands.
std::string Ftyp(const std::string& major, const std::string& compatible) {
  // Box header 8 bytes, major brand 4, minor version 4, then the brands: Ftyp("heic", "mif1") is a
  // 20-byte box. Major brands are assumed 4 characters long.
  const std::size_t size = 16 + compatible.size();
  std::string box;
  // The size goes first as 32 bits, most significant byte first: 20 gives 00 00 00 14.
  for (const int shift : {24, 16, 8, 0}) box += static_cast<char>(size >> shift & 0xFF);
  return box + "ftyp" + major + std::string(4, '\0') + compatible;
}

// Formats are told only from bytes at offset 0; e.g. Ftyp("isom", "") is a 16-byte box declaring
// 16, so "heic" after it lies outside the box and is ignored, and a declared size of 5 is below
// the 8-byte header.
TEST(SignatureFormatTest, TellsEachFormatFromItsFirstBytes) {
  const struct {
    const char* what;
    std::string head;
    const char* label;  // nullptr: no format.
  } cases[] = {
      {"JPEG (JFIF)", "\xFF\xD8\xFF\xE0\x00\x10JFIF\0"s, "JPEG"},
      {"JPEG (EXIF)",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Exif\0\0"s,
       "JPEG"},
      {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "PNG"},
      {"GIF 87a", "GIF87a\x10\0\x10\0"s, "GIF"},
      {"GIF 89a", "GIF89a\x10\0\x10\0"s, "GIF"},
      {"WebP", "RIFF\x24\0\0\0WEBPVP8 "s, "WebP"},
      {"TIFF, Intel order", "II*\0\x08\0\0\0"s, "TIFF"},
      {"TIFF, Motorola order", "MM\0*\0\0\0\x08"s, "TIFF"},
      {"BigTIFF", "II+\0\x08\0\0\0"s, "TIFF"},
      {"JPEG XL codestream", "\xFF\x0A\xFA\x7F"s, "JPEG XL"},
      {"JPEG XL container", "\0\0\0\x0CJXL \r\n\x87\n\0\0\0\x14"s, "JPEG XL"},
      {"HEIC from a phone", Ftyp("heic", "mif1miafMiHBheic"), "HEIC"},
      {"HEIC sequence", Ftyp("hevc", "msf1hevc"), "HEIC"},
      {"AVIF", Ftyp("avif", "avifmif1miafMA1B"), "AVIF"},
      {"AVIF under a generic major brand", Ftyp("mif1", "mif1avifmiaf"), "AVIF"},
      {"HEIF of another codec", Ftyp("mif1", "mif1miaf"), "HEIF"},
      {"an MP4 video", Ftyp("isom", "isomiso2avc1mp41"), nullptr},
      {"a brand beyond its box's size", Ftyp("isom", "") + "heic", nullptr},
      {"an ftyp box of a size no box has", "\0\0\0\x05ftypheic\0\0\0\0"s, nullptr},
      {"RIFF that is no WebP", "RIFF\x24\0\0\0WAVEfmt "s, nullptr},
      {"a JPEG cut within its signature", "\xFF\xD8"s, nullptr},
      {"a PNG cut within its signature", "\x89PNG\r\n"s, nullptr},
      {"a GIF cut within its signature", "GIF8"s, nullptr},
      {"a TIFF cut within its signature", "II*"s, nullptr},
      {"an ftyp box cut short", Ftyp("heic", "mif1").substr(0, 12), nullptr},
      {"zeros", std::string(4096, '\0'), nullptr},
      {"an empty file", "", nullptr},
      {"text", "<html><body>hello</body></html>\n", nullptr},
      {"a picture's bytes further in", "\n\xFF\xD8\xFF\xE0"s, nullptr},
  };
  for (const auto& c : cases) {
    const PictureFormat* format = SignatureFormat(c.head);
    if (c.label == nullptr) {
      // The message is streamed only when the check fails, that is when format is not null, so
      // format->label is safe to read and names the wrong format.
      EXPECT_EQ(format, nullptr) << c.what << ": " << format->label;
    } else {
      // ASSERT stops this case before a null format is dereferenced below.
      ASSERT_NE(format, nullptr) << c.what;
      EXPECT_EQ(format->label, c.label) << c.what;
    }
  }
}

// The bytes looked at stop at kSignatureBytes: a brand that only a longer
// look would find does not count, so no file is read further to tell.
TEST(SignatureFormatTest, LooksNoFurtherThanItsFirstBytes) {
  // 400 bytes of brands give a 420-byte box, with "heic" in its last four.
  const std::string brands(4 * 100, 'x');
  const std::string head = Ftyp("isom", brands + "heic");
  // Guards the premise: if kSignatureBytes were 420 or more, "heic" would fall within the look and
  // the next check would prove nothing.
  ASSERT_GT(head.size(), kSignatureBytes);
  EXPECT_EQ(SignatureFormat(head), nullptr);
  // 16 + (kSignatureBytes - 20) + 4 = kSignatureBytes, so "heic" ends exactly on the last byte
  // looked at.
  const std::string near = Ftyp("isom", std::string(kSignatureBytes - 20, 'x') + "heic");
  ASSERT_LE(near.size(), kSignatureBytes);
  ASSERT_NE(SignatureFormat(near), nullptr);
  EXPECT_EQ(SignatureFormat(near)->label, "HEIC");
}

// An EBML header as muxers write it: EBMLVersion, ReadVersion, the sizes'
// limits, then DocType.
std::string Ebml(const std::string& doc_type) {
  // Each size byte is 0x80 | length, a one-byte EBML size, which holds only lengths up to 126;
  // DocType "webm" makes this body 23 bytes.
  const std::string body = "\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08"s +
                           "\x42\x82"s + static_cast<char>(0x80 | doc_type.size()) + doc_type;
  // The header's own size uses the same one-byte form: Ebml("webm") is 4 + 1 + 23 = 28 bytes.
  return "\x1A\x45\xDF\xA3"s + static_cast<char>(0x80 | body.size()) + body;
}

// Picture brands win over video ones: a HEIF major or compatible brand gives no video even beside
// isom. Audio-only M4A counts as MP4, and a bare wide box before mdat counts as QuickTime.
TEST(SignatureVideoTest, TellsEachContainerFromItsFirstBytes) {
  const struct {
    const char* what;
    std::string head;
    const char* label;  // nullptr: no video.
  } cases[] = {
      {"MP4 from ffmpeg", Ftyp("isom", "isomiso2avc1mp41"), "MP4"},
      {"MP4 from a camera", Ftyp("mp42", "mp42isom"), "MP4"},
      {"iTunes video", Ftyp("M4V ", "M4V mp42isom"), "MP4"},
      {"a phone's QuickTime movie", Ftyp("qt  ", "qt  "), "QuickTime"},
      {"QuickTime before ftyp boxes", "\0\0\0\x08wide\0\x10\0\0mdat"s, "QuickTime"},
      {"3GP", Ftyp("3gp4", "isom3gp4"), "3GP"},
      {"3GPP2", Ftyp("3g2a", "3g2a"), "3GP"},
      {"a video brand among the compatible ones", Ftyp("xxxx", "xxxxmp42"), "MP4"},
      {"WebM", Ebml("webm"), "WebM"},
      {"Matroska", Ebml("matroska"), "Matroska"},
      // Pictures stay pictures, whatever else their brands say.
      {"HEIC", Ftyp("heic", "mif1heicisom"), nullptr},
      {"AVIF", Ftyp("avif", "avifmif1miafMA1Bisom"), nullptr},
      {"HEIF beside an MP4 brand", Ftyp("mif1", "mif1isom"), nullptr},
      {"a JPEG", "\xFF\xD8\xFF\xE0\x00\x10JFIF\0"s, nullptr},
      {"audio only", Ftyp("M4A ", "M4A mp42"), "MP4"},
      {"an unknown brand", Ftyp("abcd", "abcdefgh"), nullptr},
      {"EBML of another kind", Ebml("other"), nullptr},
      {"EBML cut before its DocType", Ebml("webm").substr(0, 12), nullptr},
      {"EBML cut within its DocType", Ebml("matroska").substr(0, Ebml("matroska").size() - 3),
       nullptr},
      {"an ftyp box cut short", Ftyp("isom", "").substr(0, 12), nullptr},
      {"a box of a size no box has", "\0\0\0\x04moov"s, nullptr},
      {"zeros", std::string(4096, '\0'), nullptr},
      {"an empty file", "", nullptr},
  };
  for (const auto& c : cases) {
    const VideoFormat* format = SignatureVideo(c.head);
    if (c.label == nullptr) {
      EXPECT_EQ(format, nullptr) << c.what << ": " << format->label;
    } else {
      ASSERT_NE(format, nullptr) << c.what;
      EXPECT_EQ(format->label, c.label) << c.what;
    }
  }
}

}  // namespace
}  // namespace lumenfold::thumbs
