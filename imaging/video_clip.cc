/*
 * Reads a video clip through the program's own open file with FFmpeg, describes it, decodes a
 * poster frame to RGB, and writes an H.264/AAC MP4 copy to a descriptor. Open must succeed first:
 * it sets up reading and the demuxer (only the listed demuxers) and refuses oversized frames
 * before any decoding. Probe then reads the codecs' headers and fills in what the other methods
 * use: the size, pixel aspect, quarter turns, duration, date and whether browsers play the clip as
 * it is. Describe, PosterBytes and WebCopyBytes only read that state. Poster and WebCopy each open
 * decoders of their own on the one shared demuxer; WebCopy hands the work to WebCopyWriter, whose
 * output is written with pwrite and read back with pread on the caller's descriptor.
 */
#include "video_clip.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lumenfold::thumbs {
namespace {

// Every AVIO buffer here, for the input and for each output context, is this size and comes from
// av_malloc, since it is later released with av_freep through the context.
constexpr int kIoBufferBytes = 64 << 10;
// What telling the streams' codecs may read and decode, at most.
constexpr std::int64_t kProbeBytes = 8 << 20;
// Five seconds of stream time, in the microseconds max_analyze_duration counts in.
constexpr std::int64_t kAnalyseMicroseconds = 5'000'000;
// The demuxers of the containers kVideoFormats names: no other is tried.
constexpr char kDemuxers[] = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// Frames decoded past the poster's moment before the earliest one is
// taken instead, and broken packets a video may have before it counts
// as damaged.
constexpr int kMostFramesToPoster = 600;
// Counted separately by each FrameReader and by each WebCopyWriter::Run, never reset within one of
// them.
constexpr int kMostBrokenPackets = 50;
// The threads that decode a poster's frames.
constexpr int kPosterThreads = 1;
// A copy's threads: decoding and encoding side by side, fewer for frames
// larger than 1080p, whose decoder's frames take the memory more threads
// would. Never as many as a large machine's cores: each encoding thread
// holds frames of its own.
struct CopyThreads {
  int decoder;
  int encoder;
};
// An 8-bit 4:2:0 1080p frame at a coded height of 1088: 1920 x 1088 x 1.5 = 3,133,440 bytes.
// FrameBytes counts two bytes a sample above 8 bits, so a 10-bit 1080p clip (6,220,800 bytes)
// already takes the large frames' threads.
constexpr std::uint64_t kLargeFrameBytes = 1920ull * 1088 * 3 / 2;
// Decoder threads first, then encoder threads.
constexpr CopyThreads kCopyThreads = {2, 3};
constexpr CopyThreads kLargeCopyThreads = {1, 2};
// The longest side of a frame any decoder is given.
constexpr int kLongestSide = 1 << 15;

// The text FFmpeg gives for an error code, through a buffer of the size its error strings are made
// to fit.
std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Deleters for unique_ptr, each with the FFmpeg release that matches how its object was made;
// those that take a pointer to the pointer are handed a local copy, so only that copy is set to
// null.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// Releases an output context made by avformat_alloc_output_context2; its pb stays alive, and
// WebCopyWriter's destructor frees that itself.
struct OutputFreer {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
// avio_context_free leaves the buffer alone, so io->buffer, the one in use now and possibly not
// the one first given, is freed before the context.
struct IoFreer {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct ScalerFreer {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct ResamplerFreer {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct FifoFreer {
  void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Io = std::unique_ptr<AVIOContext, IoFreer>;

// The input's bytes, through the program's own open file.
int ReadInput(void* opaque, std::uint8_t* buffer, int size) {
  // The opaque pointer is the clip's InputFile, as Open registers it.
  auto* file = static_cast<InputFile*>(opaque);
  std::size_t got = 0;
  // A request for nothing reads nothing.
  if (size <= 0) return 0;
  if (!file->Read(buffer, static_cast<std::size_t>(size), &got).ok()) return AVERROR(EIO);
  // A read that yields no bytes is reported as AVERROR_EOF, the way FFmpeg's read callbacks mark
  // the end; a failed read becomes EIO.
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<InputFile*>(opaque);
  // AVSEEK_SIZE asks for the size without moving: the position is saved, the end is found, and the
  // position is restored; failure at any step is EIO.
  if ((whence & AVSEEK_SIZE) != 0) {
    const std::int64_t here = file->Seek(0, SEEK_CUR);
    const std::int64_t end = file->Seek(0, SEEK_END);
    if (here < 0 || end < 0 || file->Seek(here, SEEK_SET) != here) return AVERROR(EIO);
    return end;
  }
  // AVSEEK_FORCE is only a hint, so it is masked off before whence reaches the file's own Seek.
  const std::int64_t at = file->Seek(offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(EIO) : at;
}

// The copy's bytes, written and read at offsets of their own in the file
// open at `fd`: the muxer's second pass, which moves the index before the
// media, reads it again through a context of its own.
struct OutputAt {
  // Each context made by OutputContext owns one of these, so the muxer's second-pass reads and the
  // first context's writes keep offsets of their own; pread and pwrite never move the descriptor's
  // own position.
  int fd = -1;
  std::int64_t offset = 0;
};

// Loops until every byte is down: EINTR is retried, and a write of nothing counts as EIO so the
// loop cannot spin. It returns the whole size only once all of it is written.
int WriteOutput(void* opaque, std::uint8_t* buffer, int size) {
  auto* out = static_cast<OutputAt*>(opaque);
  for (int done = 0; done < size;) {
    const ssize_t wrote =
        ::pwrite(out->fd, buffer + done, static_cast<std::size_t>(size - done), out->offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return AVERROR(wrote < 0 ? errno : EIO);
    done += static_cast<int>(wrote);
    out->offset += wrote;
  }
  return size;
}

// One pread a call, retried only on EINTR; reading nothing at the offset is the end of the file.
int ReadOutput(void* opaque, std::uint8_t* buffer, int size) {
  auto* out = static_cast<OutputAt*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(out->fd, buffer, static_cast<std::size_t>(size), out->offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    out->offset += got;
    return static_cast<int>(got);
  }
}

// The size comes from fstat on every call because the file grows while the muxer writes it.
std::int64_t SeekOutput(void* opaque, std::int64_t offset, int whence) {
  auto* out = static_cast<OutputAt*>(opaque);
  struct stat status {};
  if (::fstat(out->fd, &status) != 0) return AVERROR(errno);
  if ((whence & AVSEEK_SIZE) != 0) return status.st_size;
  whence &= ~AVSEEK_FORCE;
  // An unknown whence gives a base of -1 and is refused with EINVAL, as is any target before the
  // start. A file of 100 bytes, for example, with SEEK_END and offset -8 goes to 92.
  const std::int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? out->offset
                            : whence == SEEK_END ? status.st_size
                                                 : -1;
  if (base < 0 || base + offset < 0) return AVERROR(EINVAL);
  out->offset = base + offset;
  return out->offset;
}

// A context at offset 0 on `fd`, writing when `writes` is set; its OutputAt is held in the
// context's opaque and freed only by FreeOutputContext. When either allocation fails, both are
// given back and null is returned.
AVIOContext* OutputContext(int fd, bool writes) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  auto* at = new OutputAt{fd, 0};
  AVIOContext* io = buffer == nullptr ? nullptr
                                      : avio_alloc_context(buffer, kIoBufferBytes, writes ? 1 : 0,
                                                           at, ReadOutput, WriteOutput, SeekOutput);
  if (io == nullptr) {
    av_free(buffer);
    delete at;
  }
  return io;
}

// The opaque is read and deleted before the context itself is freed, since the context is what
// holds it.
void FreeOutputContext(AVIOContext* io) {
  if (io == nullptr) return;
  delete static_cast<OutputAt*>(io->opaque);
  Io(io).reset();
}

// The muxer opens the copy again (to read it while it moves the index):
// on the same descriptor, as the worker may open nothing.
int OpenOutputAgain(AVFormatContext* context, AVIOContext** io, const char*, int flags,
                    AVDictionary**) {
  // Bytes still in the first context's buffer are flushed to the file first, so that the new
  // context, reading from offset 0, sees all of them.
  avio_flush(context->pb);
  *io = OutputContext(static_cast<OutputAt*>(context->pb->opaque)->fd,
                      (flags & AVIO_FLAG_WRITE) != 0);
  return *io == nullptr ? AVERROR(ENOMEM) : 0;
}

// The only way contexts from OpenOutputAgain are released, OutputAt included; it always reports
// success.
int CloseOutputAgain(AVFormatContext*, AVIOContext* io) {
  FreeOutputContext(io);
  return 0;
}

// "2024-05-01T12:34:56.000000Z" and "2024-05-01T14:34:56+0200" as
// PictureNote keeps dates; "" for anything else and for the unset clocks
// of 1904 and 1970.
std::string NoteDate(std::string_view text) {
  // The first 19 characters must match this shape, '0' standing for any digit. A space in place of
  // the 'T' is taken, so "2024-05-01 12:34:56" is accepted without a zone.
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (text.size() < kShape.size()) return {};
  std::string date(text.substr(0, kShape.size()));
  if (date[10] == ' ') date[10] = 'T';
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool fits = kShape[i] == '0' ? date[i] >= '0' && date[i] <= '9' : date[i] == kShape[i];
    if (!fits) return {};
  }
  // The dates of a clock never set, and a year of zero, count as no date.
  if (date.starts_with("1904-01-01") || date.starts_with("1970-01-01") || date.starts_with("0000"))
    return {};
  std::string_view rest = text.substr(kShape.size());
  // Fractions of a second are dropped: ".000000Z" leaves "Z", which becomes "+00:00".
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') rest.remove_prefix(1);
  }
  if (rest == "Z") return date + "+00:00";
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Offsets of "+0200" or "+02:00" both become "+02:00"; any other tail leaves the date without a
  // zone.
  if ((rest.size() == 5 || rest.size() == 6) && (rest[0] == '+' || rest[0] == '-')) {
    const std::string_view hours = rest.substr(1, 2);
    const std::string_view minutes = rest.substr(rest.size() - 2);
    if (digits(hours) && digits(minutes) && (rest.size() == 5 || rest[3] == ':'))
      return date + rest[0] + std::string(hours) + ":" + std::string(minutes);
  }
  return date;
}

// The date the clip was recorded: a phone's local time with its zone where
// it says it, else the container's, in UTC.
std::string DateOf(const AVFormatContext* context, const AVStream* stream) {
  // The QuickTime key is looked for in both dictionaries before creation_time is looked for in
  // either, so a phone's local date wins wherever it sits; the first entry NoteDate accepts is
  // taken.
  for (const char* key : {"com.apple.quicktime.creationdate", "creation_time"}) {
    for (const AVDictionary* metadata : {context->metadata, stream->metadata}) {
      const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
      if (entry == nullptr || entry->value == nullptr) continue;
      if (std::string date = NoteDate(entry->value); !date.empty()) return date;
    }
  }
  return {};
}

// Whether browsers play the clip as it is: its container is one they read,
// and its codecs are ones they play there.
bool BrowsersPlay(const VideoFormat& format, const AVFormatContext* context, int video) {
  // The format must allow it first. WebM needs VP8, VP9 or AV1 in 8-bit 4:2:0 (with or without
  // alpha); other containers need H.264 in 4:2:0, of either range.
  if (!format.browsers_may_play) return false;
  const bool webm = format.label == "WebM";
  const AVCodecParameters* picture = context->streams[video]->codecpar;
  const auto pixels = static_cast<AVPixelFormat>(picture->format);
  const bool plays =
      webm ? (picture->codec_id == AV_CODEC_ID_VP8 || picture->codec_id == AV_CODEC_ID_VP9 ||
              picture->codec_id == AV_CODEC_ID_AV1) &&
                 (pixels == AV_PIX_FMT_YUV420P || pixels == AV_PIX_FMT_YUVA420P)
           : picture->codec_id == AV_CODEC_ID_H264 &&
                 (pixels == AV_PIX_FMT_YUV420P || pixels == AV_PIX_FMT_YUVJ420P);
  if (!plays) return false;
  // Every audio stream is checked, not only the one Probe picks: one sound of any other codec
  // means a copy is needed. Streams that are neither video nor audio are not looked at.
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVCodecParameters* sound = context->streams[i]->codecpar;
    if (sound->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    const AVCodecID codec = sound->codec_id;
    const bool heard =
        webm ? codec == AV_CODEC_ID_VORBIS || codec == AV_CODEC_ID_OPUS
             : codec == AV_CODEC_ID_AAC || codec == AV_CODEC_ID_MP3 || codec == AV_CODEC_ID_OPUS;
    if (!heard) return false;
  }
  return true;
}

// A decoder for `stream`, on `threads` threads (0: as many as it likes).
Codec OpenDecoder(const AVStream* stream, int threads, std::string* why) {
  // The stream's parameters go to the new context; pkt_timebase makes the decoder's timestamps
  // count in the stream's time base. A failure to copy the parameters skips the opening and
  // reports that error.
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    *why = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
    return nullptr;
  }
  Codec context(avcodec_alloc_context3(codec));
  if (context == nullptr) {
    *why = "out of memory";
    return nullptr;
  }
  int error = avcodec_parameters_to_context(context.get(), stream->codecpar);
  context->thread_count = threads;
  context->pkt_timebase = stream->time_base;
  if (error >= 0) error = avcodec_open2(context.get(), codec, nullptr);
  if (error < 0) {
    *why = ErrorText(error);
    return nullptr;
  }
  return context;
}

// The next frame of one stream, decoded: 0, AVERROR_EOF after the last,
// or the error that stopped it. Packets the decoder refuses are passed
// over, up to kMostBrokenPackets of them.
class FrameReader {
 public:
  // The packet is allocated here and checked in Next, which answers ENOMEM when it is missing.
  FrameReader(AVFormatContext* context, AVCodecContext* decoder, int stream)
      : context_(context), decoder_(decoder), stream_(stream), packet_(av_packet_alloc()) {}

  // Frames the decoder already holds come out first; only on EAGAIN is another packet read.
  // Packets of other streams are dropped unread by the decoder.
  int Next(AVFrame* frame) {
    if (packet_ == nullptr) return AVERROR(ENOMEM);
    for (;;) {
      const int got = avcodec_receive_frame(decoder_, frame);
      if (got != AVERROR(EAGAIN)) return got;
      const int read = av_read_frame(context_, packet_.get());
      // After the last packet the decoder is told the end, so it hands out the frames it held back
      // and then answers AVERROR_EOF, which Next returns.
      if (read == AVERROR_EOF) {
        avcodec_send_packet(decoder_, nullptr);
        continue;
      }
      if (read < 0) return read;
      // Only refusals as invalid data are counted; the 51st one stops the reading. Other errors
      // from sending are passed over.
      if (packet_->stream_index == stream_ &&
          avcodec_send_packet(decoder_, packet_.get()) == AVERROR_INVALIDDATA &&
          ++broken_ > kMostBrokenPackets) {
        av_packet_unref(packet_.get());
        return AVERROR_INVALIDDATA;
      }
      av_packet_unref(packet_.get());
    }
  }

  // Back to before `timestamp` (the stream's time base), the decoder
  // emptied.
  bool Seek(std::int64_t timestamp) {
    // The decoder is emptied first so no frame from before the seek comes out after it; with the
    // latest allowed time at `timestamp`, the demuxer lands at or before it and decoding runs
    // forward.
    avcodec_flush_buffers(decoder_);
    return avformat_seek_file(context_, stream_, INT64_MIN, timestamp, timestamp, 0) >= 0;
  }

 private:
  AVFormatContext* context_;
  AVCodecContext* decoder_;
  int stream_;
  Packet packet_;
  // Counts over the reader's whole life; Seek keeps it.
  int broken_ = 0;
};

std::pair<int, int> Turned(int width, int height, int turns) {
  // An odd number of quarter turns swaps the sides: 1920x1080 turned once is 1080x1920.
  return turns % 2 == 1 ? std::pair{height, width} : std::pair{width, height};
}

// `width` x `height` fitted within `box` in its proportions, never
// enlarged; sides even when `even`.
std::pair<int, int> FittedSize(int width, int height, std::pair<int, int> box, bool even) {
  // One scale for both sides, never above 1. 1920x1080 in a box of 1280x1280 takes 2/3, giving
  // 1280x720; a side of 563 at scale 1 becomes 562 when `even`, and no side is under 1 (2 when
  // even).
  const double scale = std::min(
      {1.0, static_cast<double>(box.first) / width, static_cast<double>(box.second) / height});
  auto side = [&](int length) {
    int fitted = std::max(1, static_cast<int>(std::lround(length * scale)));
    if (even) fitted = std::max(2, fitted & ~1);
    return fitted;
  };
  return {side(width), side(height)};
}

// A plane turned by quarter turns clockwise: `to` is `from`'s height wide
// when turned a quarter. In tiles, so that both planes' rows stay in the
// cache while one is read down its columns.
void TurnPlane(const std::uint8_t* from, int from_stride, int width, int height, int turns,
               std::uint8_t* to, int to_stride) {
  // The loops walk the destination in tiles of 32 by 32. Callers pass 1, 2 or 3 turns; any count
  // but 1 and 3 takes the half-turn branch.
  const int to_width = turns % 2 == 1 ? height : width;
  const int to_height = turns % 2 == 1 ? width : height;
  constexpr int kTile = 32;
  for (int ty = 0; ty < to_height; ty += kTile) {
    for (int tx = 0; tx < to_width; tx += kTile) {
      const int y_end = std::min(ty + kTile, to_height);
      const int x_end = std::min(tx + kTile, to_width);
      for (int y = ty; y < y_end; ++y) {
        std::uint8_t* row = to + static_cast<std::ptrdiff_t>(y) * to_stride;
        if (turns == 1) {
          // The destination's row y is the source's column y, bottom up.
          const std::uint8_t* column = from + y;
          for (int x = tx; x < x_end; ++x)
            row[x] = column[static_cast<std::ptrdiff_t>(height - 1 - x) * from_stride];
        } else if (turns == 3) {
          // Three turns: the destination's row y is the source's column width-1-y, read top down.
          const std::uint8_t* column = from + (width - 1 - y);
          for (int x = tx; x < x_end; ++x)
            row[x] = column[static_cast<std::ptrdiff_t>(x) * from_stride];
        } else {
          // Half a turn: the destination's row y is the source's row height-1-y, read from its
          // end.
          const std::uint8_t* source =
              from + static_cast<std::ptrdiff_t>(height - 1 - y) * from_stride;
          for (int x = tx; x < x_end; ++x) row[x] = source[width - 1 - x];
        }
      }
    }
  }
}

// A few bytes of header may declare frames no machine could decode.
bool DeclaresTooMuch(const AVStream* stream, PictureProblem* problem) {
  const AVCodecParameters* codec = stream->codecpar;
  // The sides are written into `problem` whether or not they pass, negatives as 0. Their product
  // is taken in 64 bits, so sides near 2^31 cannot wrap.
  problem->width = static_cast<std::uint64_t>(std::max(codec->width, 0));
  problem->height = static_cast<std::uint64_t>(std::max(codec->height, 0));
  // Each side is also held to 32768 pixels on its own: 40000x100 fails though its pixel count is
  // small. Only the kind is set here, as Open has already set the format.
  if (problem->width * problem->height <= kMostPixels && problem->width <= kLongestSide &&
      problem->height <= kLongestSide)
    return false;
  problem->kind = PictureProblem::Kind::kTooManyPixels;
  return true;
}

// swscale's coefficients for a frame's colours.
const int* CoefficientsOf(const AVFrame* frame) {
  // A frame with no colour space given is taken as swscale's default one.
  return sws_getCoefficients(frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT
                                                                        : frame->colorspace);
}

}  // namespace

// The demuxer and what Open and Probe learn of the clip, held through state_ for the other methods
// to read.
struct VideoClip::State {
  // Declared before `format`, so it is destroyed after it.
  Io io;  // Outlives the demuxer, which reads through it.
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  int video = -1;
  // Negative when Probe finds no audio stream, or before Probe.
  int audio = -1;
  int width = 0;  // Coded.
  int height = 0;
  int display_width = 0;  // Its pixels' aspect ratio applied, before it is turned.
  int display_height = 0;
  // 1 or 2: whether a sample of the first component has more than 8 bits.
  int bytes_per_sample = 1;
  // Kept between 0 and 24 hours.
  std::int64_t duration_ms = 0;
  bool plays = false;
  std::string date;
};

// `file` and `format` are kept by reference and must outlive the clip.
VideoClip::VideoClip(InputFile& file, const VideoFormat& format) : file_(file), format_(format) {}
VideoClip::~VideoClip() = default;

bool VideoClip::Failed(PictureProblem* problem, const std::string& detail, bool damaged) const {
  // Always returns false, so callers can return its result directly.
  problem->kind = damaged ? PictureProblem::Kind::kDamaged : PictureProblem::Kind::kCannotDecode;
  problem->format = std::string(format_.label);
  problem->detail = detail;
  return false;
}

bool VideoClip::Open(PictureProblem* problem) {
  problem->format = std::string(format_.label);
  // The demuxer reads from the file's current position, so it is moved to the start first.
  if (file_.Seek(0, SEEK_SET) != 0) return Failed(problem, "cannot be read", false);
  state_ = std::make_unique<State>();
  State& state = *state_;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  // Reading only, with no write callback; the opaque is the InputFile that ReadInput and SeekInput
  // use.
  AVIOContext* io = buffer == nullptr ? nullptr
                                      : avio_alloc_context(buffer, kIoBufferBytes, 0, &file_,
                                                           ReadInput, nullptr, SeekInput);
  if (io == nullptr) {
    av_free(buffer);
    return Failed(problem, "out of memory", false);
  }
  // Owned by the state from here on, so every later failure still frees it.
  state.io.reset(io);
  AVFormatContext* context = avformat_alloc_context();
  if (context == nullptr) return Failed(problem, "out of memory", false);
  context->pb = io;
  context->probesize = kProbeBytes;
  context->max_analyze_duration = kAnalyseMicroseconds;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kDemuxers, 0);
  // On failure avformat_open_input frees the context itself, so state.format takes it only after
  // success.
  int error = avformat_open_input(&context, nullptr, nullptr, &options);
  av_dict_free(&options);
  // A file that ends before its header does gives no detail.
  if (error < 0) return Failed(problem, error == AVERROR_EOF ? "" : ErrorText(error));
  state.format.reset(context);
  // Only the container's header is known yet: these parameters may change once Probe reads the
  // codecs' own headers.
  state.video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (state.video < 0) return Failed(problem, "it holds no video");
  AVStream* stream = context->streams[state.video];
  // Refused before a single frame is decoded.
  if (DeclaresTooMuch(stream, problem)) return false;
  if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0)
    return Failed(problem, "its frames' size is unknown");
  const AVPixFmtDescriptor* pixels =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(stream->codecpar->format));
  // Until the codec's header tells, a sample may take two bytes.
  state.bytes_per_sample = pixels != nullptr && pixels->comp[0].depth <= 8 ? 1 : 2;
  state.width = state.display_width = stream->codecpar->width;
  state.height = state.display_height = stream->codecpar->height;
  return true;
}

// Requires a successful Open.
bool VideoClip::Probe(PictureProblem* problem) {
  State& state = *state_;
  AVFormatContext* context = state.format.get();
  AVStream* stream = context->streams[state.video];
  // The codecs' own headers, from the first packets, one thread each.
  std::vector<AVDictionary*> stream_options(context->nb_streams, nullptr);
  for (AVDictionary*& options : stream_options) av_dict_set(&options, "threads", "1", 0);
  const int error = avformat_find_stream_info(context, stream_options.data());
  for (AVDictionary*& options : stream_options) av_dict_free(&options);
  if (error < 0) return Failed(problem, ErrorText(error));
  // The codecs' headers may have changed the size, so it is checked again.
  if (DeclaresTooMuch(stream, problem)) return false;
  const AVCodecParameters* codec = stream->codecpar;
  if (codec->width <= 0 || codec->height <= 0)
    return Failed(problem, "its frames' size is unknown");
  // Cut off: a stream's last sample lies beyond the end of the file.
  const std::int64_t size = avio_size(state.io.get());
  for (unsigned i = 0; i < context->nb_streams && size > 0; ++i) {
    AVStream* each = context->streams[i];
    const int entries = avformat_index_get_entries_count(each);
    const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(each, entries - 1) : nullptr;
    if (last != nullptr && last->pos + last->size > size) return Failed(problem, "");
  }
  // The sound related to the chosen video stream, or a negative code when there is none.
  state.audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, state.video, nullptr, 0);
  state.width = codec->width;
  state.height = codec->height;
  state.display_width = state.width;
  state.display_height = state.height;
  AVRational aspect = av_guess_sample_aspect_ratio(context, stream, nullptr);
  // Only a pixel aspect that is not square and lies within 1:8 to 8:1 is applied, to the width
  // alone: 720x576 at 16:15 shows as 768x576.
  if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den &&
      aspect.num <= 8 * aspect.den && aspect.den <= 8 * aspect.num)
    state.display_width = std::max(
        2,
        static_cast<int>(std::lround(static_cast<double>(state.width) * aspect.num / aspect.den)));
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(codec->format));
  // From the codec's header now; an unknown pixel format counts here as one byte a sample, where
  // Open counted two.
  state.bytes_per_sample = pixels != nullptr && pixels->comp[0].depth > 8 ? 2 : 1;
  std::size_t matrix_size = 0;
  const std::uint8_t* matrix =
      av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrix_size);
  if (matrix != nullptr && matrix_size >= 9 * sizeof(std::int32_t)) {
    // The matrix turns counter-clockwise; frames are turned back.
    const double degrees = -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (std::isfinite(degrees))
      turns_ = static_cast<int>(((std::lround(degrees / 90) % 4) + 4) % 4);
  }
  // The container's duration, in microseconds; else the video stream's, rescaled to microseconds;
  // else 0.
  std::int64_t duration = context->duration;
  if (duration == AV_NOPTS_VALUE || duration <= 0) {
    duration = stream->duration == AV_NOPTS_VALUE
                   ? 0
                   : av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
  }
  // Milliseconds, capped at 86,400,000 (24 hours).
  state.duration_ms = std::clamp<std::int64_t>(duration / 1000, 0, 24ll * 3600 * 1000);
  state.plays = BrowsersPlay(format_, context, state.video);
  state.date = DateOf(context, stream);
  return true;
}

void VideoClip::Describe(PictureNote* note) const {
  // The size as shown: pixel aspect applied, then turned upright.
  const auto [width, height] = Turned(state_->display_width, state_->display_height, turns_);
  note->width = width;
  note->height = height;
  note->duration_ms = state_->duration_ms;
  note->needs_web_copy = !state_->plays;
  note->date_taken = state_->date;
}

// A decoder holds the frames it refers to and those its threads work on,
// five at most besides its threads' as phones and cameras record. x264 at
// the veryfast preset holds some 16 frames of its own plus 16 a thread
// (lookahead, B-frames, references, each thread's frames). Measured with
// FFmpeg 5.1 and x264 0.164: a 1080p clip's copy takes some 200 MB, a 4K
// 10-bit one's 260 MB, besides the worker's headroom.
std::uint64_t VideoClip::PosterBytes() const { return DecodingBytes(kPosterThreads); }

// The copy's frames are 8-bit 4:2:0 at the fitted size; the encoder keeps 16 of them plus 16 a
// thread, 64 with 3 threads. For an 8-bit 1080p source the decoding share is DecodingBytes(2) =
// 3,110,400 x 7 + 16 MiB = 38,550,016 bytes.
std::uint64_t VideoClip::WebCopyBytes() const {
  const auto [width, height] = FittedSize(state_->display_width, state_->display_height,
                                          {kWebCopyLongSide, kWebCopyLongSide}, true);
  const std::uint64_t encoded = static_cast<std::uint64_t>(width) * height * 3 / 2;
  // The same choice of threads WebCopy makes, so the estimate matches the run.
  const CopyThreads threads = FrameBytes() > kLargeFrameBytes ? kLargeCopyThreads : kCopyThreads;
  return DecodingBytes(threads.decoder) +
         encoded * static_cast<std::uint64_t>(16 + 16 * threads.encoder);
}

// The coded size, 4:2:0 taken as 1.5 samples a pixel, times the bytes a sample: a 10-bit 3840x2160
// frame is 8,294,400 x 1.5 x 2 = 24,883,200 bytes.
std::uint64_t VideoClip::FrameBytes() const {
  return static_cast<std::uint64_t>(state_->width) * static_cast<std::uint64_t>(state_->height) *
         3 / 2 * static_cast<std::uint64_t>(state_->bytes_per_sample);
}

std::uint64_t VideoClip::DecodingBytes(int threads) const {
  // Five frames the decoder refers to plus one a thread, and 16 MiB besides: a 1080p 8-bit poster
  // takes 3,110,400 x 6 + 16,777,216 = 35,439,616 bytes.
  return FrameBytes() * static_cast<std::uint64_t>(5 + threads) + (16ull << 20);
}

// Requires Probe: it reads duration_ms, the display size and turns_.
bool VideoClip::Poster(int width, int height, VideoFrame* out, PictureProblem* problem) {
  State& state = *state_;
  AVFormatContext* context = state.format.get();
  AVStream* stream = context->streams[state.video];
  std::string why;
  const Codec decoder = OpenDecoder(stream, kPosterThreads, &why);
  if (decoder == nullptr) return Failed(problem, why, false);
  FrameReader reader(context, decoder.get(), state.video);
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // One second in, or a third of the clip when it is shorter: a 2-second clip gives 666 ms, a clip
  // of unknown length 0.
  const std::int64_t moment = std::min<std::int64_t>(1000, state.duration_ms / 3);
  const std::int64_t target = start + av_rescale_q(moment, {1, 1000}, stream->time_base);
  const Frame frame(av_frame_alloc());
  const Frame earliest(av_frame_alloc());
  if (frame == nullptr || earliest == nullptr) return Failed(problem, "out of memory", false);
  // With a target of 0 there is nothing to seek to; the first frames are decoded from where the
  // demuxer stands.
  if (target > start) (void)reader.Seek(target);
  int got = 0;
  // The first frame decoded is kept in `earliest`; the loop stops at the first frame at or past
  // the target, or at one with no timestamp. Frames that fall short are dropped, so after 600 of
  // them, or an error, `frame` is empty and `earliest` is used.
  for (int decoded = 0; decoded < kMostFramesToPoster; ++decoded) {
    if ((got = reader.Next(frame.get())) < 0) break;
    if (earliest->format < 0 || earliest->data[0] == nullptr)
      av_frame_ref(earliest.get(), frame.get());
    const std::int64_t at = frame->best_effort_timestamp;
    if (at == AV_NOPTS_VALUE || at >= target) break;
    av_frame_unref(frame.get());
  }
  const AVFrame* chosen = frame->data[0] != nullptr ? frame.get() : nullptr;
  if (chosen == nullptr && earliest->data[0] != nullptr) chosen = earliest.get();
  // Nothing decoded after the seek: back to the start, and its first frame taken.
  if (chosen == nullptr && target > start && reader.Seek(start)) {
    got = reader.Next(frame.get());
    if (got >= 0) chosen = frame.get();
  }
  if (chosen == nullptr)
    return Failed(problem, got == AVERROR_EOF || got == AVERROR_INVALIDDATA ? "" : ErrorText(got));
  // The decoded frame's own size is checked again, as it may differ from the header's.
  if (chosen->width <= 0 || chosen->height <= 0 ||
      static_cast<std::uint64_t>(chosen->width) * static_cast<std::uint64_t>(chosen->height) >
          kMostPixels)
    return Failed(problem, "");
  // Fitted once turned: the frame's own size, before the turn.
  const auto [upright_width, upright_height] =
      Turned(state.display_width, state.display_height, turns_);
  // A 1920x1080 clip turned once, in a box of 320x320, stands 1080x1920 and fits as 180x320, so
  // the scaler's output is 320x180. The RGB is left in the frame's own orientation: turns_ is not
  // applied here.
  const auto [fitted_width, fitted_height] =
      FittedSize(upright_width, upright_height, {width, height}, false);
  const auto [to_width, to_height] = Turned(fitted_width, fitted_height, turns_);
  // Scaled from the coded size to the display size, so non-square pixels come out square.
  const std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_getContext(
      chosen->width, chosen->height, static_cast<AVPixelFormat>(chosen->format), to_width,
      to_height, AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
      nullptr, nullptr));
  if (scaler == nullptr) return Failed(problem, "its frames cannot be converted", false);
  // The source's coefficients and range in, swscale's default coefficients and full range out for
  // RGB; brightness 0, and contrast and saturation at 1 in 16.16 fixed point.
  sws_setColorspaceDetails(scaler.get(), CoefficientsOf(chosen),
                           chosen->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  out->width = to_width;
  out->height = to_height;
  // Three bytes a pixel, rows packed with no padding, as the stride below says.
  out->rgb.assign(static_cast<std::size_t>(to_width) * static_cast<std::size_t>(to_height) * 3,
                  '\0');
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(out->rgb.data()), nullptr, nullptr,
                             nullptr};
  const int strides[4] = {to_width * 3, 0, 0, 0};
  sws_scale(scaler.get(), chosen->data, chosen->linesize, 0, chosen->height, planes, strides);
  return true;
}

namespace {

// The copy being made: its muxer, its encoders and what feeds them.
class WebCopyWriter {
 public:
  // The input demuxer is the clip's and is not owned; `size` is upright and even. Start must
  // succeed before Run.
  WebCopyWriter(AVFormatContext* input, int video, int audio, int turns, std::pair<int, int> size,
                CopyThreads threads)
      : input_(input),
        video_(video),
        audio_(audio),
        turns_(turns),
        size_(size),
        threads_(threads) {}
  // The output's deleter leaves pb alone, so it is freed here, with its OutputAt; output_ itself
  // goes afterwards.
  ~WebCopyWriter() {
    if (output_ != nullptr) FreeOutputContext(output_->pb);
  }

  // Makes the MP4 muxer on `fd`, opens the encoders and writes the header; false with why (left
  // empty when memory ran out).
  bool Start(int fd, std::string* why);
  // Feeds every packet of the input through; false with why when it fails,
  // `damaged` telling a broken or cut off clip from a failure of ours.
  bool Run(std::int64_t duration_ms, std::string* why, bool* damaged);

 private:
  bool StartVideo(std::string* why);
  bool StartAudio(std::string* why);
  bool EncodeVideo(AVFrame* frame, std::string* why);
  bool EncodeAudio(AVFrame* frame, std::string* why);
  bool DrainAudio(bool last, std::string* why);
  bool Write(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame, std::string* why);

  // Not owned; shared with the VideoClip, whose demuxer it reads to the end.
  AVFormatContext* input_;
  int video_;
  int audio_;
  int turns_;
  std::pair<int, int> size_;  // Upright, even.
  CopyThreads threads_;
  std::unique_ptr<AVFormatContext, OutputFreer> output_;
  Codec video_decoder_, video_encoder_, audio_decoder_, audio_encoder_;
  AVStream* video_out_ = nullptr;
  AVStream* audio_out_ = nullptr;
  std::unique_ptr<SwsContext, ScalerFreer> scaler_;
  const SwsContext* scaler_colours_for_ = nullptr;  // The scaler the colours were set on,
  std::pair<int, int> scaler_colours_;              // and its frames' space and range.
  std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
  std::unique_ptr<AVAudioFifo, FifoFreer> fifo_;
  // scaled_ is in the source's orientation at the copy's size, turned_ upright for the encoder;
  // sound_ carries each frame given to the audio encoder.
  Frame scaled_, turned_, sound_;
  Packet packet_{av_packet_alloc()};
  std::int64_t start_ = 0;  // The input's start, in AV_TIME_BASE.
  // The last video timestamp given to the encoder, in the input stream's time base; -1 before the
  // first.
  std::int64_t last_video_pts_ = -1;
  // Counted in samples at the encoder's rate; unset until the first audio frame.
  std::int64_t next_audio_pts_ = AV_NOPTS_VALUE;
  // Video frames given to the encoder; Run calls a copy with none cut off.
  std::int64_t frames_ = 0;
};

// Opens the decoder on the chosen thread count, then libx264 at the upright size. The encoder
// keeps the input stream's time base, so timestamps pass through without rescaling.
bool WebCopyWriter::StartVideo(std::string* why) {
  const AVStream* in = input_->streams[video_];
  if ((video_decoder_ = OpenDecoder(in, threads_.decoder, why)) == nullptr) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) {
    *why = "no H.264 encoder";
    return false;
  }
  video_encoder_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* encoder = video_encoder_.get();
  if (encoder == nullptr) return false;
  encoder->width = size_.first;
  encoder->height = size_.second;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->sample_aspect_ratio = {1, 1};
  // The decoder's colour properties are read after it opens with the stream's parameters.
  encoder->time_base = in->time_base;
  if (in->avg_frame_rate.num > 0 && in->avg_frame_rate.den > 0)
    encoder->framerate = in->avg_frame_rate;
  // Its colours as the clip's: samples are scaled, never converted to
  // another space, only to the range H.264 players expect.
  encoder->colorspace = video_decoder_->colorspace;
  encoder->color_primaries = video_decoder_->color_primaries;
  encoder->color_trc = video_decoder_->color_trc;
  encoder->color_range = AVCOL_RANGE_MPEG;
  encoder->thread_count = threads_.encoder;
  // When the muxer wants global headers, the encoder must put its headers there and not in each
  // key frame.
  if ((output_->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", "veryfast", 0);
  av_dict_set(&options, "crf", "23", 0);
  const int error = avcodec_open2(encoder, codec, &options);
  av_dict_free(&options);
  if (error < 0) {
    *why = ErrorText(error);
    return false;
  }
  video_out_ = avformat_new_stream(output_.get(), nullptr);
  if (video_out_ == nullptr || avcodec_parameters_from_context(video_out_->codecpar, encoder) < 0)
    return false;
  video_out_->time_base = encoder->time_base;
  // Turning the upright size back gives the size in the source's orientation, which scaled_ takes;
  // turned_ takes the upright one.
  const auto [width, height] = Turned(size_.first, size_.second, turns_);
  for (Frame* frame : {&scaled_, &turned_}) {
    frame->reset(av_frame_alloc());
    if (*frame == nullptr) return false;
    (*frame)->format = AV_PIX_FMT_YUV420P;
    (*frame)->width = frame == &scaled_ ? width : size_.first;
    (*frame)->height = frame == &scaled_ ? height : size_.second;
    if (av_frame_get_buffer(frame->get(), 0) < 0) return false;
  }
  return true;
}

// No chosen sound leaves the copy silent; only a missing AAC encoder, or a failure after it, fails
// the copy.
bool WebCopyWriter::StartAudio(std::string* why) {
  if (audio_ < 0) return true;
  const AVStream* in = input_->streams[audio_];
  std::string unheard;
  // A sound no decoder here reads leaves a copy without it, rather than
  // no copy at all.
  if ((audio_decoder_ = OpenDecoder(in, 1, &unheard)) == nullptr) {
    audio_ = -1;
    return true;
  }
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (codec == nullptr) {
    *why = "no AAC encoder";
    return false;
  }
  audio_encoder_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* encoder = audio_encoder_.get();
  if (encoder == nullptr) return false;
  const int rate = audio_decoder_->sample_rate;
  // Rates from 8 to 48 kHz are kept; any other, 96 kHz say, becomes 48 kHz, and the resampler
  // converts.
  encoder->sample_rate = rate >= 8000 && rate <= 48000 ? rate : 48000;
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  // Two or more channels become stereo, one becomes mono.
  const int channels = audio_decoder_->ch_layout.nb_channels >= 2 ? 2 : 1;
  av_channel_layout_default(&encoder->ch_layout, channels);
  encoder->bit_rate = channels == 2 ? 128000 : 96000;
  // One tick a sample, so audio timestamps count samples.
  encoder->time_base = {1, encoder->sample_rate};
  if ((output_->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int error = avcodec_open2(encoder, codec, nullptr);
  if (error < 0) {
    *why = ErrorText(error);
    return false;
  }
  AVChannelLayout from{};
  // A layout of unspecified order, or with no channels, is replaced by the default layout for its
  // count (at least one).
  if (audio_decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
      audio_decoder_->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&from, std::max(1, audio_decoder_->ch_layout.nb_channels));
  else
    av_channel_layout_copy(&from, &audio_decoder_->ch_layout);
  SwrContext* resampler = nullptr;
  // From the decoder's layout, format and rate to the encoder's.
  error = swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt,
                              encoder->sample_rate, &from, audio_decoder_->sample_fmt, rate, 0,
                              nullptr);
  av_channel_layout_uninit(&from);
  resampler_.reset(resampler);
  if (error < 0 || (error = swr_init(resampler)) < 0) {
    *why = ErrorText(error);
    return false;
  }
  // Starts with room for 4096 samples; av_audio_fifo_write enlarges it as needed.
  fifo_.reset(av_audio_fifo_alloc(encoder->sample_fmt, channels, 4096));
  sound_.reset(av_frame_alloc());
  if (fifo_ == nullptr || sound_ == nullptr) return false;
  audio_out_ = avformat_new_stream(output_.get(), nullptr);
  if (audio_out_ == nullptr || avcodec_parameters_from_context(audio_out_->codecpar, encoder) < 0)
    return false;
  audio_out_->time_base = encoder->time_base;
  return true;
}

// Requires `fd` open for reading and writing, as the faststart pass reads the copy back.
bool WebCopyWriter::Start(int fd, std::string* why) {
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, nullptr, "mp4", nullptr) < 0 || output == nullptr) {
    *why = "no MP4 muxer";
    return false;
  }
  output_.reset(output);
  output->pb = OutputContext(fd, true);
  if (output->pb == nullptr) return false;
  // Custom IO: libavformat leaves pb for this code to release, and io_open and io_close2 give the
  // muxer's second opening the same descriptor.
  output->flags |= AVFMT_FLAG_CUSTOM_IO;
  output->io_open = OpenOutputAgain;
  output->io_close2 = CloseOutputAgain;
  // A name for the muxer to open again; OpenOutputAgain ignores it.
  output->url = av_strdup("copy.mp4");
  // The input's start, taken off every timestamp so the copy begins near 0.
  start_ = input_->start_time == AV_NOPTS_VALUE ? 0 : input_->start_time;
  if (packet_ == nullptr || !StartVideo(why) || !StartAudio(why)) {
    // Every failure in these steps that left no reason is a failed allocation.
    if (why->empty()) *why = "out of memory";
    return false;
  }
  AVDictionary* options = nullptr;
  // faststart makes av_write_trailer move the index ahead of the media, reading the copy back
  // through io_open.
  av_dict_set(&options, "movflags", "+faststart", 0);
  const int error = avformat_write_header(output, &options);
  av_dict_free(&options);
  if (error < 0) {
    *why = ErrorText(error);
    return false;
  }
  return true;
}

// Sends one frame (null: the end) and writes every packet the encoder has ready; EAGAIN or the end
// means all are out.
bool WebCopyWriter::Write(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame,
                          std::string* why) {
  int error = avcodec_send_frame(encoder, frame);
  while (error >= 0) {
    error = avcodec_receive_packet(encoder, packet_.get());
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
    if (error < 0) break;
    // The muxer may have chosen its own time base for the stream at write_header, so packets are
    // rescaled into it.
    av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    error = av_interleaved_write_frame(output_.get(), packet_.get());
  }
  *why = ErrorText(error);
  return false;
}

// A null frame empties the encoder.
bool WebCopyWriter::EncodeVideo(AVFrame* frame, std::string* why) {
  if (frame == nullptr) return Write(video_encoder_.get(), video_out_, nullptr, why);
  // A decoded frame that is already what the encoder takes goes to it as
  // it is, turned where it must be; any other is scaled first.
  AVFrame* sized = frame;
  // Any other pixel format, size, or full range goes through the scaler, since H.264 here is
  // written limited range.
  if (frame->format != AV_PIX_FMT_YUV420P || frame->width != scaled_->width ||
      frame->height != scaled_->height || frame->color_range == AVCOL_RANGE_JPEG) {
    // sws_getCachedContext keeps the same context when nothing changed and otherwise frees it and
    // makes another, which is why the colours are tracked by the scaler's address.
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), scaled_->width,
                                       scaled_->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr));
    // The encoder may still hold a reference to scaled_'s previous buffer; making it writable
    // gives this frame buffers of its own.
    if (scaler_ == nullptr || av_frame_make_writable(scaled_.get()) < 0) {
      *why = "its frames cannot be converted";
      return false;
    }
    // Set again only when the frames' colours change: it rebuilds the
    // scaler's tables.
    const std::pair<int, int> colours = {frame->colorspace, frame->color_range};
    if (scaler_.get() != scaler_colours_for_ || colours != scaler_colours_) {
      // The frame's own coefficients on both sides, so the colour space stays; only the range goes
      // to limited (0).
      sws_setColorspaceDetails(scaler_.get(), CoefficientsOf(frame),
                               frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                               CoefficientsOf(frame), 0, 0, 1 << 16, 1 << 16);
      scaler_colours_for_ = scaler_.get();
      scaler_colours_ = colours;
    }
    sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, scaled_->data,
              scaled_->linesize);
    sized = scaled_.get();
  }
  AVFrame* upright = sized;
  if (turns_ != 0) {
    if (av_frame_make_writable(turned_.get()) < 0) return false;
    for (int plane = 0; plane < 3; ++plane) {
      // Chroma planes are half each side in 4:2:0: a 1920x1080 frame turned once gives luma
      // 1080x1920 and chroma 540x960.
      const int shift = plane == 0 ? 0 : 1;
      TurnPlane(sized->data[plane], sized->linesize[plane], sized->width >> shift,
                sized->height >> shift, turns_, turned_->data[plane], turned_->linesize[plane]);
    }
    upright = turned_.get();
  }
  const AVStream* in = input_->streams[video_];
  // The frame's time less the input's start, in the input stream's time base; a frame with none
  // follows the last by one tick.
  std::int64_t pts = frame->best_effort_timestamp;
  pts = pts == AV_NOPTS_VALUE ? last_video_pts_ + 1
                              : pts - av_rescale_q(start_, AV_TIME_BASE_Q, in->time_base);
  // Strictly increasing, as the encoder takes them; the encoder chooses
  // each frame's type, whatever the clip's was.
  last_video_pts_ = std::max(pts, last_video_pts_ + 1);
  upright->pts = last_video_pts_;
  upright->pict_type = AV_PICTURE_TYPE_NONE;
  ++frames_;
  return Write(video_encoder_.get(), video_out_, upright, why);
}

// Gives the encoder whole frames while the FIFO holds one; at the last call, every sample left.
// With frame_size 1024 and 2500 samples, two frames go and 452 wait; at the end those 452 go as a
// short frame.
bool WebCopyWriter::DrainAudio(bool last, std::string* why) {
  AVCodecContext* encoder = audio_encoder_.get();
  while (av_audio_fifo_size(fifo_.get()) >= (last ? 1 : encoder->frame_size)) {
    const int samples = std::min(av_audio_fifo_size(fifo_.get()), encoder->frame_size);
    // A fresh buffer for each frame, as the encoder may still refer to the previous one.
    av_frame_unref(sound_.get());
    sound_->nb_samples = samples;
    sound_->format = encoder->sample_fmt;
    sound_->sample_rate = encoder->sample_rate;
    // Allocation failures return false with no reason, which WebCopy reports as out of memory.
    if (av_channel_layout_copy(&sound_->ch_layout, &encoder->ch_layout) < 0 ||
        av_frame_get_buffer(sound_.get(), 0) < 0 ||
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(sound_->data), samples) < samples)
      return false;
    sound_->pts = next_audio_pts_;
    next_audio_pts_ += samples;
    if (!Write(encoder, audio_out_, sound_.get(), why)) return false;
  }
  return true;
}

bool WebCopyWriter::EncodeAudio(AVFrame* frame, std::string* why) {
  AVCodecContext* encoder = audio_encoder_.get();
  // The first call fixes where the sound starts, in samples, measured from the input's start and
  // never before 0: a first frame at 0.5 s of a 48 kHz copy starting at 0 gives 24000.
  if (next_audio_pts_ == AV_NOPTS_VALUE) {
    const AVStream* in = input_->streams[audio_];
    const AVRational samples = {1, encoder->sample_rate};
    const std::int64_t at =
        frame == nullptr || frame->best_effort_timestamp == AV_NOPTS_VALUE
            ? 0
            : av_rescale_q(frame->best_effort_timestamp, in->time_base, samples) -
                  av_rescale_q(start_, AV_TIME_BASE_Q, samples);
    next_audio_pts_ = std::max<std::int64_t>(at, 0);
  }
  // What the resampler gives for this frame (or, at the end, what it holds).
  const int room = swr_get_out_samples(resampler_.get(), frame == nullptr ? 0 : frame->nb_samples);
  if (room > 0) {
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder->ch_layout.nb_channels, room,
                                           encoder->sample_fmt, 0) < 0)
      return false;
    const int made = swr_convert(
        resampler_.get(), planes, room,
        frame == nullptr ? nullptr : const_cast<const std::uint8_t**>(frame->extended_data),
        frame == nullptr ? 0 : frame->nb_samples);
    // Converted samples go through a temporary array into the FIFO, which frees its callers from
    // the encoder's frame size.
    const bool kept = made < 0 || av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(planes),
                                                      made) >= made;
    av_freep(&planes[0]);
    av_freep(&planes);
    if (made < 0 || !kept) {
      *why = made < 0 ? ErrorText(made) : "out of memory";
      return false;
    }
  }
  if (!DrainAudio(frame == nullptr, why)) return false;
  // At the end, once the FIFO is empty, the encoder is emptied too.
  return frame != nullptr || Write(encoder, audio_out_, nullptr, why);
}

// Decodes every packet of the two chosen streams and encodes what comes out; packets of any other
// stream are dropped. A failure with no reason counts as damage, since the decoders' failures set
// none and the encoders' and muxer's do.
bool WebCopyWriter::Run(std::int64_t duration_ms, std::string* why, bool* damaged) {
  *damaged = false;
  const Frame frame(av_frame_alloc());
  const Packet packet(av_packet_alloc());
  if (frame == nullptr || packet == nullptr) return false;
  int broken = 0;
  // Sends one packet (nullptr: the end) to its decoder, and every frame it
  // gives to its encoder.
  const auto feed = [&](AVCodecContext* decoder, bool video, const AVPacket* in) {
    int error = avcodec_send_packet(decoder, in);
    // A packet refused as invalid is passed over, up to kMostBrokenPackets for both streams
    // together; AVERROR_EOF is accepted only from the call that ends the stream.
    if (error == AVERROR_INVALIDDATA && in != nullptr) return ++broken <= kMostBrokenPackets;
    if (error < 0 && error != AVERROR_EOF) return false;
    for (;;) {
      error = avcodec_receive_frame(decoder, frame.get());
      if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
      if (error == AVERROR_INVALIDDATA) {
        if (++broken > kMostBrokenPackets) return false;
        continue;
      }
      if (error < 0) return false;
      const bool encoded = video ? EncodeVideo(frame.get(), why) : EncodeAudio(frame.get(), why);
      av_frame_unref(frame.get());
      if (!encoded) return false;
    }
  };
  for (;;) {
    const int read = av_read_frame(input_, packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) {
      *damaged = true;
      *why = read == AVERROR(EIO) ? "" : ErrorText(read);
      return false;
    }
    bool fed = true;
    if (packet->stream_index == video_) fed = feed(video_decoder_.get(), true, packet.get());
    // A negative audio_ matches no packet, so when StartAudio dropped the sound its packets are
    // ignored.
    if (packet->stream_index == audio_ && audio_ >= 0)
      fed = feed(audio_decoder_.get(), false, packet.get());
    av_packet_unref(packet.get());
    if (!fed) {
      *damaged = why->empty();
      return false;
    }
  }
  // Emptied in order: the video decoder into the encoder, then the encoder; then the same for the
  // sound.
  if (!feed(video_decoder_.get(), true, nullptr) || !EncodeVideo(nullptr, why) ||
      (audio_ >= 0 &&
       (!feed(audio_decoder_.get(), false, nullptr) || !EncodeAudio(nullptr, why)))) {
    *damaged = why->empty();
    return false;
  }
  // A clip whose frames stop well before the length it declares was cut
  // off: its copy would be too.
  const AVStream* in = input_->streams[video_];
  // last_video_pts_ counts in the input stream's time base, from the input's start.
  const std::int64_t reached = av_rescale_q(last_video_pts_, in->time_base, {1, 1000});
  // A 60,000 ms clip must reach 53,000 ms (90% less a second); frames that end at 50 s, or no
  // frames at all, make the clip cut off.
  if (frames_ == 0 || reached < duration_ms * 9 / 10 - 1000) {
    *damaged = true;
    why->clear();
    return false;
  }
  // With faststart, the index is moved ahead of the media here.
  const int error = av_write_trailer(output_.get());
  if (error < 0) {
    *why = ErrorText(error);
    return false;
  }
  return true;
}

}  // namespace

// Requires Probe. The display size is fitted within a square of kWebCopyLongSide before the turn,
// then turned upright for the encoder.
bool VideoClip::WebCopy(int fd, PictureProblem* problem) {
  State& state = *state_;
  const auto [width, height] = FittedSize(state.display_width, state.display_height,
                                          {kWebCopyLongSide, kWebCopyLongSide}, true);
  const std::pair<int, int> upright = Turned(width, height, turns_);
  WebCopyWriter writer(state.format.get(), state.video, state.audio, turns_, upright,
                       FrameBytes() > kLargeFrameBytes ? kLargeCopyThreads : kCopyThreads);
  std::string why;
  bool damaged = false;
  // A failure while starting is never the clip's damage.
  if (!writer.Start(fd, &why)) return Failed(problem, why.empty() ? "out of memory" : why, false);
  if (!writer.Run(state.duration_ms, &why, &damaged)) {
    // No reason and no damage means an allocation failed.
    if (!damaged && why.empty()) why = "out of memory";
    return Failed(problem, why, damaged);
  }
  return true;
}

}  // namespace lumenfold::thumbs
