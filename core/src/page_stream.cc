/*
 * Buffers page text for a ByteSink and writes each line feed as CR LF; names also get quotes and
 * angle brackets as entities. Write and WriteName pass bytes to Append; AppendSlow and Flush move
 * the buffer into the sink, and status_ keeps the sink's failure.
 */
#include "lumenfold/page_stream.h"

#include <array>
#include <cstring>

namespace lumenfold {
namespace {

// The bytes of a name that cannot be written as they are.
constexpr std::array<bool, 256> MakeNameSpecials() {
  std::array<bool, 256> specials{};
  specials['"'] = specials['<'] = specials['>'] = specials['\n'] = true;
  return specials;
}
constexpr std::array<bool, 256> kNameSpecials = MakeNameSpecials();

std::string_view NameReplacement(char byte) {
  switch (byte) {
    case '"':
      return "&quot;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      // Only '\n' reaches here, since the table marks no other byte; it becomes CR LF, as in
      // Write.
      return "\r\n";
  }
}

}  // namespace

Status StringSink::Put(std::string_view bytes) {
  out_->append(bytes);
  return Status::Ok();
}

PageStream::PageStream(ByteSink& sink) : sink_(sink), buffer_(new char[kCapacity]) {}

PageStream::~PageStream() = default;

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

void PageStream::WriteName(std::string_view name) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!kNameSpecials[static_cast<unsigned char>(name[i])]) continue;
    // Writes the plain run before the special byte: `a"b` gives a, &quot;, b.
    Append(name.data() + run, i - run);
    const std::string_view replacement = NameReplacement(name[i]);
    Append(replacement.data(), replacement.size());
    run = i + 1;
  }
  Append(name.data() + run, name.size() - run);
}

void PageStream::AppendSlow(const char* data, std::size_t size) {
  if (!Flush()) return;
  // A chunk at least kCapacity long goes straight to the sink instead of into the buffer.
  if (size >= kCapacity) {
    status_ = sink_.Put(std::string_view(data, size));
    return;
  }
  std::memcpy(buffer_.get(), data, size);
  used_ = size;
}

bool PageStream::Flush() {
  // After a failure, buffered bytes are dropped and every flush returns false.
  if (!status_.ok()) {
    used_ = 0;
    return false;
  }
  if (used_ > 0) status_ = sink_.Put(std::string_view(buffer_.get(), used_));
  used_ = 0;
  return status_.ok();
}

}  // namespace lumenfold
