/*
 * Frames messages between the thumbnail decoder's two sides over a local socket. Each frame is a
 * 5-byte header (a little-endian 32-bit length of the fields, then a kind byte) followed by the
 * fields. Writer appends fields after a placeholder header and Frame() fills in the length; Reader
 * takes the same fields back in the same order, failing on short input. WriteStyle/ReadStyle and
 * WriteAnswer/ReadAnswer must stay in step field by field, and the readers also bound each value.
 * SendFrame and ReceiveFrame move whole frames, with up to two descriptors riding beside the first
 * bytes and deadlines taken from NowMs.
 */
#include "decode_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>

#include "lumenfold/caption_text.h"
#include "lumenfold/picture_formats.h"

namespace lumenfold::thumbs::wire {
namespace {

constexpr std::size_t kHeader = 5;  // Length and kind.

// A date as PictureNote keeps it: "YYYY-MM-DDTHH:MM:SS", a zone or not.
bool DateShaped(std::string_view date) {
  // '0' stands for a digit and '+' for either sign; any other byte must match exactly. Size 19 is
  // the shape without its zone, so "2026-01-02T03:04:05" and "2026-01-02T03:04:05-07:00" both fit.
  constexpr std::string_view kShape = "0000-00-00T00:00:00+00:00";
  if (date.empty()) return true;
  if (date.size() != 19 && date.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < date.size(); ++i) {
    const char want = kShape[i];
    const char got = date[i];
    const bool fits = want == '0'   ? got >= '0' && got <= '9'
                      : want == '+' ? got == '+' || got == '-'
                                    : got == want;
    if (!fits) return false;
  }
  return true;
}

// A format's name as the formats table gives it, or none: the words of a
// refusal name it, and a worker taken over may say anything.
bool FormatNamed(std::string_view name) {
  // An empty format is accepted.
  return name.empty() ||
         std::any_of(kPictureFormats.begin(), kPictureFormats.end(),
                     [name](const PictureFormat& format) { return format.label == name; }) ||
         std::any_of(kVideoFormats.begin(), kVideoFormats.end(),
                     [name](const VideoFormat& format) { return format.label == name; });
}

// Waits until `socket` can be read, up to the deadline.
Received Wait(int socket, std::int64_t deadline_ms) {
  for (;;) {
    // A negative deadline leaves timeout at -1, so poll waits with no limit.
    int timeout = -1;
    if (deadline_ms >= 0) {
      const std::int64_t left = deadline_ms - NowMs();
      if (left <= 0) return Received::kTimedOut;
      // Waits of more than 60 s are split up; each pass recomputes what is left, so a wait cut
      // short by the cap loops rather than returning.
      timeout = static_cast<int>(left > 60'000 ? 60'000 : left);
    }
    pollfd ready{socket, POLLIN, 0};
    const int got = ::poll(&ready, 1, timeout);
    if (got > 0) return Received::kFrame;
    // poll returning 0 or being interrupted loops back to the deadline check; any other error ends
    // the wait.
    if (got < 0 && errno != EINTR) return Received::kEnd;
  }
}

// Reads exactly `size` bytes; the first read may take descriptors, kept
// in `fds` in their order while there is room.
Received ReadAll(int socket, std::int64_t deadline_ms, char* buffer, std::size_t size,
                 std::span<int* const> fds) {
  std::size_t done = 0;
  while (done < size) {
    if (const Received ready = Wait(socket, deadline_ms); ready != Received::kFrame) return ready;
    iovec part{buffer + done, size - done};
    // Room for two descriptors, as many as SendFrame can attach.
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!fds.empty()) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
    }
    // Received descriptors come marked close-on-exec.
    const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A read of 0 means the peer closed, which is reported as kEnd.
    if (got <= 0) return Received::kEnd;
    if (!fds.empty()) {
      std::size_t kept = 0;
      for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // Number of ints this control message carries.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
          int passed = -1;
          std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof passed);
          // Descriptors beyond the caller's slots are closed so that none stays open unowned.
          if (kept < fds.size()) {
            *fds[kept++] = passed;
          } else {
            ::close(passed);
          }
        }
      }
      // Later reads offer no control buffer, because SendFrame attaches descriptors only to its
      // first send.
      fds = {};  // Only beside the first byte.
    }
    done += static_cast<std::size_t>(got);
  }
  return Received::kFrame;
}

}  // namespace

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The monotonic clock keeps deadlines apart from changes to the wall clock.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The length bytes stay zero until Frame() writes them.
Writer::Writer(Kind kind) : bytes_(kHeader, '\0') { bytes_[4] = static_cast<char>(kind); }

void Writer::U32(std::uint32_t value) {
  // Least significant byte first, the order Reader::U32 expects.
  for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Writer::U64(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Writer::F64(double value) {
  std::uint64_t bits = 0;
  // Sends the double's bit pattern unchanged; Reader::F64 copies it back.
  std::memcpy(&bits, &value, sizeof bits);
  U64(bits);
}

void Writer::Text(std::string_view text) {
  U32(static_cast<std::uint32_t>(text.size()));
  bytes_.append(text);
}

const std::string& Writer::Frame() {
  // The length counts the fields only. For example, one Text("ab") gives 4+2=6, so bytes 0..3
  // become 06 00 00 00. Calling Frame() again after more writes rewrites it.
  const auto length = static_cast<std::uint32_t>(bytes_.size() - kHeader);
  for (int i = 0; i < 4; ++i)
    bytes_[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
  return bytes_;
}

bool Reader::Take(std::size_t size, const char** bytes) {
  // On a short input nothing is consumed. The returned pointer points into the reader's buffer and
  // lasts only as long as that buffer does.
  if (rest_.size() < size) return false;
  *bytes = rest_.data();
  rest_.remove_prefix(size);
  return true;
}

bool Reader::U8(std::uint8_t* value) {
  const char* bytes = nullptr;
  if (!Take(1, &bytes)) return false;
  *value = static_cast<std::uint8_t>(bytes[0]);
  return true;
}

bool Reader::U32(std::uint32_t* value) {
  const char* bytes = nullptr;
  if (!Take(4, &bytes)) return false;
  *value = 0;
  for (int i = 0; i < 4; ++i)
    *value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return true;
}

bool Reader::U64(std::uint64_t* value) {
  const char* bytes = nullptr;
  if (!Take(8, &bytes)) return false;
  *value = 0;
  for (int i = 0; i < 8; ++i)
    *value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return true;
}

bool Reader::F64(double* value) {
  std::uint64_t bits = 0;
  if (!U64(&bits)) return false;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

bool Reader::Text(std::string* text, std::size_t most) {
  std::uint32_t size = 0;
  const char* bytes = nullptr;
  // The size is checked against `most` before taking, so an oversized length prefix fails at once.
  if (!U32(&size) || size > most || !Take(size, &bytes)) return false;
  text->assign(bytes, size);
  return true;
}

void WriteStyle(Writer& out, const ThumbnailStyle& style) {
  out.U32(static_cast<std::uint32_t>(style.width));
  out.U32(static_cast<std::uint32_t>(style.height));
  for (const double channel : style.background) out.F64(channel);
  out.U8(style.transparent ? 1 : 0);
  out.U8(style.boxed ? 1 : 0);
  // Any set other than kPhotos is sent as 0 and read back as kJpegGif.
  out.U8(style.reads == PictureSet::kPhotos ? 1 : 0);
  out.U32(static_cast<std::uint32_t>(style.quality));
}

bool ReadStyle(Reader& in, ThumbnailStyle* style) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t quality = 0;
  std::uint8_t transparent = 0;
  std::uint8_t boxed = 0;
  std::uint8_t photos = 0;
  if (!in.U32(&width) || !in.U32(&height)) return false;
  // The background channels go straight into `style`, so a read that fails later may still have
  // changed them.
  for (double& channel : style->background)
    if (!in.F64(&channel)) return false;
  if (!in.U8(&transparent) || !in.U8(&boxed) || !in.U8(&photos) || !in.U32(&quality)) return false;
  // Width and height must be from 1 to 65536, and quality no more than 100.
  if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16 || quality > 100)
    return false;
  style->width = static_cast<int>(width);
  style->height = static_cast<int>(height);
  style->transparent = transparent != 0;
  style->boxed = boxed != 0;
  style->reads = photos != 0 ? PictureSet::kPhotos : PictureSet::kJpegGif;
  style->quality = static_cast<int>(quality);
  return true;
}

// The order of these fields must match ReadAnswer's.
void WriteAnswer(Writer& out, const Answer& answer) {
  out.U8(answer.ok ? 1 : 0);
  out.U8(static_cast<std::uint8_t>(answer.problem.kind));
  out.Text(answer.problem.detail);
  out.Text(answer.problem.format);
  out.U64(answer.problem.width);
  out.U64(answer.problem.height);
  out.U32(static_cast<std::uint32_t>(answer.note.width));
  out.U32(static_cast<std::uint32_t>(answer.note.height));
  out.Text(answer.note.caption);
  out.Text(answer.note.date_taken);
  out.U64(static_cast<std::uint64_t>(answer.note.duration_ms));
  out.U8(answer.note.needs_web_copy ? 1 : 0);
  out.U32(static_cast<std::uint32_t>(answer.files.size()));
  for (const std::string& file : answer.files) out.Text(file);
}

bool ReadAnswer(Reader& in, std::size_t files, Answer* answer) {
  std::uint8_t ok = 0;
  std::uint8_t kind = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t count = 0;
  std::uint64_t duration = 0;
  std::uint8_t needs_copy = 0;
  // ok must be 0 or 1, and kind no greater than the value of kBrokenAnswer.
  if (!in.U8(&ok) || ok > 1 || !in.U8(&kind) ||
      kind > static_cast<std::uint8_t>(PictureProblem::Kind::kBrokenAnswer))
    return false;
  answer->ok = ok == 1;
  answer->problem.kind = static_cast<PictureProblem::Kind>(kind);
  // Each field is bounded. A successful answer must list exactly `files` files, for example 2 when
  // the caller expects 2, and a failed one must list none.
  if (!in.Text(&answer->problem.detail, 1000) || !in.Text(&answer->problem.format, 16) ||
      !FormatNamed(answer->problem.format) || !in.U64(&answer->problem.width) ||
      !in.U64(&answer->problem.height) || !in.U32(&width) || !in.U32(&height) || width > 1u << 24 ||
      height > 1u << 24 || !in.Text(&answer->note.caption, kCaptionMaxBytes) ||
      !in.Text(&answer->note.date_taken, 32) || !DateShaped(answer->note.date_taken) ||
      !in.U64(&duration) || duration > kLongestVideoMs || !in.U8(&needs_copy) || needs_copy > 1 ||
      !in.U32(&count) || count != (answer->ok ? files : 0))
    return false;
  answer->note.width = static_cast<int>(width);
  answer->note.height = static_cast<int>(height);
  answer->note.duration_ms = static_cast<std::int64_t>(duration);
  answer->note.needs_web_copy = needs_copy == 1;
  // The page shows these as they are: clean, as the maker made them.
  answer->problem.detail = CleanCaption(answer->problem.detail);
  answer->note.caption = CleanCaption(answer->note.caption);
  // count is already either `files` or 0, so the caller's own number bounds this allocation.
  answer->files.assign(count, std::string());
  for (std::string& file : answer->files)
    if (!in.Text(&file) || file.empty()) return false;
  // Trailing bytes also fail the whole answer.
  return in.AtEnd();
}

bool SendFrame(int socket, const std::string& frame, int fd, int other) {
  const int passed[2] = {fd, other};
  // `other` is sent only along with `fd`: a negative fd sends none at all.
  const std::size_t count = fd < 0 ? 0 : other < 0 ? 1 : 2;
  std::size_t done = 0;
  while (done < frame.size()) {
    iovec part{const_cast<char*>(frame.data()) + done, frame.size() - done};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Descriptors travel only with the first successful send. done stays 0 after EINTR, so a
    // retried first send attaches them again.
    if (count > 0 && done == 0) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(count * sizeof(int));
      cmsghdr* c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(count * sizeof(int));
      std::memcpy(CMSG_DATA(c), passed, count * sizeof(int));
    }
    // With MSG_NOSIGNAL, a closed peer gives an error here instead of SIGPIPE.
    const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

Received ReceiveFrame(int socket, std::int64_t deadline_ms, Kind* kind, std::string* fields,
                      int* fd, int* other) {
  // Slots are filled from the front: a null fd also leaves `other` unused. Each wanted slot starts
  // at -1, so it stays -1 when no descriptor arrives.
  int* wanted[2] = {fd, other};
  std::size_t count = 0;
  for (int* slot : wanted) {
    if (slot == nullptr) break;
    *slot = -1;
    ++count;
  }
  char header[kHeader];
  if (const Received got =
          ReadAll(socket, deadline_ms, header, kHeader, std::span<int* const>(wanted, count));
      got != Received::kFrame)
    return got;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(header[i])) << (8 * i);
  // Checked before the resize, so a header cannot force a large allocation.
  if (length > kLargestFrame) return Received::kBroken;
  *kind = static_cast<Kind>(header[4]);
  fields->resize(length);
  // The fields are read with no descriptor slots.
  return ReadAll(socket, deadline_ms, fields->data(), length, {});
}

}  // namespace lumenfold::thumbs::wire
