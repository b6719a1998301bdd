// What lumenfold-cli and its decoding workers say to each other over their
// socket: a frame is a 4-byte length, a 1-byte kind and that many bytes of
// fields. A request carries the picture's descriptor beside its first byte.
// Whatever a worker sends is read as untrusted: a worker that a picture took
// over may send anything.
#ifndef LUMENFOLD_IMAGING_DECODE_WIRE_H_
#define LUMENFOLD_IMAGING_DECODE_WIRE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/picture_note.h"
#include "lumenfold/thumbnail_maker.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold::thumbs::wire {

enum class Kind : std::uint8_t {
  // To the worker.
  kInspect = 1,  // reads; with the picture.
  kMake = 2,     // styles; with the picture.
  kGo = 3,       // The memory asked for is the worker's.
  kWebCopy = 4,  // With the video, and beside it the copy's descriptor.
  // From the worker.
  kReady = 10,        // Started: the address space it holds (u64).
  kNeedMemory = 11,   // Bytes that decoding the picture will take (u64).
  kAnswer = 12,       // ok, problem, note, files.
  kOutOfMemory = 13,  // An allocation failed: it is about to end.
};

// The largest frame either side accepts: a view copy of 4096 pixels a side
// is a few megabytes, and what a worker sends counts against the run's
// memory.
inline constexpr std::uint32_t kLargestFrame = 64u << 20;

// The longest video a worker may tell of: a day, far beyond any camera's
// clip, and a bound on the time its web copy is given.
inline constexpr std::uint64_t kLongestVideoMs = 24ull * 3600 * 1000;

class Writer {
 public:
  explicit Writer(Kind kind);
  void U8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void F64(double value);
  void Text(std::string_view text);
  // The frame, its length filled in.
  const std::string& Frame();

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(std::string_view fields) : rest_(fields) {}
  bool U8(std::uint8_t* value);
  bool U32(std::uint32_t* value);
  bool U64(std::uint64_t* value);
  bool F64(double* value);
  bool Text(std::string* text, std::size_t most = kLargestFrame);
  bool AtEnd() const { return rest_.empty(); }

 private:
  bool Take(std::size_t size, const char** bytes);
  std::string_view rest_;
};

void WriteStyle(Writer& out, const ThumbnailStyle& style);
bool ReadStyle(Reader& in, ThumbnailStyle* style);

// The worker's answer: what the maker returned.
struct Answer {
  bool ok = false;
  PictureProblem problem;
  PictureNote note;
  std::vector<std::string> files;
};

void WriteAnswer(Writer& out, const Answer& answer);
// False for anything a sound worker would not send: `files` files expected
// when it succeeded.
bool ReadAnswer(Reader& in, std::size_t files, Answer* answer);

// Sends the whole frame, with `fd` (then `other`) beside it unless it is
// -1. False when the peer is gone.
bool SendFrame(int socket, const std::string& frame, int fd = -1, int other = -1);

// Receives one frame's kind and fields, and the descriptors sent with it
// (-1 if none; any beyond those asked for are closed). Waits at most until `deadline_ms`
// (CLOCK_MONOTONIC, in milliseconds; -1: no end). kEnd at the end of the stream, kBroken for a
// frame longer than any, kTimedOut past the deadline.
enum class Received { kFrame, kEnd, kBroken, kTimedOut };
Received ReceiveFrame(int socket, std::int64_t deadline_ms, Kind* kind, std::string* fields,
                      int* fd = nullptr, int* other = nullptr);

std::int64_t NowMs();

}  // namespace lumenfold::thumbs::wire

#endif  // LUMENFOLD_IMAGING_DECODE_WIRE_H_
