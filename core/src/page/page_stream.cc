/*
 * Buffers the text of a page and passes it in chunks to a ByteSink. Plain text has its line feeds
 * turned into CRLF, names are escaped as HTML text, and addresses have their unsafe bytes
 * percent-escaped. The choice of escape table depends on a per-stream flag and on whether each
 * name is UTF-8. A failed Put is kept in status_, and once status_ has failed, every later flush
 * drops its bytes instead of sending them.
 */
#include "lumenfold/page_stream.h"

#include <array>
#include <cstring>

#include "names/percent_escape.h"
#include "names/utf8_text.h"

namespace lumenfold {
namespace {

// The bytes of a name shown as text that cannot be written as they are.
constexpr std::array<bool, 256> MakeNameSpecials() {
  std::array<bool, 256> specials{};
  // A line feed is a special byte too, so a name's line breaks come out as CRLF, like the rest of
  // the page.
  specials['"'] = specials['<'] = specials['>'] = specials['&'] = specials['\n'] = true;
  return specials;
}
constexpr std::array<bool, 256> kNameSpecials = MakeNameSpecials();

// The bytes of an address that are written as %XX in any name, and in a name
// that is not UTF-8. Blanks are escaped only at either end, apart from these.
// Strictly, also every blank and comma (which would split a list of
// candidates), and what a URL's path may not hold as it is.
constexpr std::array<bool, 256> MakeAddressEscapes(bool utf8, bool strict = false) {
  std::array<bool, 256> escapes{};
  for (int byte = 0; byte < 0x20; ++byte) escapes[static_cast<std::size_t>(byte)] = true;
  // Building the string_view from the literal leaves out its terminating zero, so only the listed
  // bytes are marked.
  for (const char byte : std::string_view("\x7F\\:?#%&\"<>")) {
    escapes[static_cast<unsigned char>(byte)] = true;
  }
  if (strict) {
    for (const char byte : std::string_view(" ,`{}|^[]'"))
      escapes[static_cast<unsigned char>(byte)] = true;
  }
  // When a name is not treated as UTF-8, every byte from 0x80 up is escaped, because a browser
  // could not tell which encoding those bytes are in.
  if (!utf8) {
    for (int byte = 0x80; byte < 0x100; ++byte) escapes[static_cast<std::size_t>(byte)] = true;
  }
  return escapes;
}
// The four tables are built at compile time; each write picks one of them and builds nothing.
constexpr std::array<bool, 256> kAddressEscapesUtf8 = MakeAddressEscapes(true);
constexpr std::array<bool, 256> kAddressEscapesOther = MakeAddressEscapes(false);
constexpr std::array<bool, 256> kStrictEscapesUtf8 = MakeAddressEscapes(true, true);
constexpr std::array<bool, 256> kStrictEscapesOther = MakeAddressEscapes(false, true);

std::string_view NameReplacement(char byte) {
  switch (byte) {
    case '"':
      return "&quot;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    default:
      // Only a line feed reaches this branch, since callers first check kNameSpecials.
      return "\r\n";
  }
}

}  // namespace

Status StringSink::Put(std::string_view bytes) {
  out_->append(bytes);
  return Status::Ok();
}

// The buffer is allocated once, kCapacity bytes, and is reused after each flush.
PageStream::PageStream(ByteSink& sink) : sink_(sink), buffer_(new char[kCapacity]) {}

PageStream::~PageStream() = default;

// Cuts the text at each line feed and writes CRLF in its place; for example, "a\nb" goes out as
// "a", "\r\n", "b".
void PageStream::Write(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (lf == nullptr) {
      Append(p, static_cast<std::size_t>(end - p));
      return;
    }
    const char* at = static_cast<const char*>(lf);
    Append(p, static_cast<std::size_t>(at - p));
    Append("\r\n", 2);
    p = at + 1;
  }
}

// run marks the first byte not yet written, so each stretch without specials is appended in one
// call; for example, "a<b" writes "a", then "&lt;", then "b".
void PageStream::WriteName(std::string_view name) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!kNameSpecials[static_cast<unsigned char>(name[i])]) continue;
    Append(name.data() + run, i - run);
    const std::string_view replacement = NameReplacement(name[i]);
    Append(replacement.data(), replacement.size());
    run = i + 1;
  }
  Append(name.data() + run, name.size() - run);
}

void PageStream::WriteAddress(std::string_view name) {
  // The UTF-8 table, which leaves high bytes as they are, applies only when the stream was told to
  // read as UTF-8 and IsUtf8 accepts this name.
  const std::array<bool, 256>& escapes =
      read_as_utf8_ && IsUtf8(name) ? kAddressEscapesUtf8 : kAddressEscapesOther;
  std::size_t run = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // A blank in first or last place is escaped so it cannot be trimmed; in " a b " only the
    // middle blank stays as it is, and a lone " " is escaped.
    const bool end_blank = byte == ' ' && (i == 0 || i + 1 == name.size());
    if (!escapes[byte] && !end_blank) continue;
    Append(name.data() + run, i - run);
    AppendEscaped(byte);
    run = i + 1;
  }
  Append(name.data() + run, name.size() - run);
}

// No check for blanks at either end is needed here, because the strict tables escape every blank.
void PageStream::WriteStrictAddress(std::string_view name) {
  const std::array<bool, 256>& escapes =
      read_as_utf8_ && IsUtf8(name) ? kStrictEscapesUtf8 : kStrictEscapesOther;
  std::size_t run = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (!escapes[byte]) continue;
    Append(name.data() + run, i - run);
    AppendEscaped(byte);
    run = i + 1;
  }
  Append(name.data() + run, name.size() - run);
}

void PageStream::AppendEscaped(unsigned char byte) {
  const std::array<char, 3> escaped = PercentEscape(byte);
  Append(escaped.data(), escaped.size());
}

void PageStream::AppendSlow(const char* data, std::size_t size) {
  // If the sink has already failed, or fails on this flush, the new bytes are dropped.
  if (!Flush()) return;
  // Data at least as large as the buffer goes straight to the sink after the flush, so bytes still
  // leave in the order they were written.
  if (size >= kCapacity) {
    status_ = sink_.Put(std::string_view(data, size));
    return;
  }
  std::memcpy(buffer_.get(), data, size);
  used_ = size;
}

bool PageStream::Flush() {
  // A failed status also empties the buffer, so later writes never resend old bytes.
  if (!status_.ok()) {
    used_ = 0;
    return false;
  }
  if (used_ > 0) status_ = sink_.Put(std::string_view(buffer_.get(), used_));
  used_ = 0;
  return status_.ok();
}

}  // namespace lumenfold
