// The page stream: a buffered text-mode stream on the page file.
#ifndef LUMENFOLD_PAGE_STREAM_H_
#define LUMENFOLD_PAGE_STREAM_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "lumenfold/status.h"

namespace lumenfold {

// Where the page's bytes end up: a file, or memory.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all of `bytes`, or says why they could not be stored.
  virtual Status Put(std::string_view bytes) = 0;
};

// Appends to a string the caller owns.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  Status Put(std::string_view bytes) override;

 private:
  std::string* out_;
};

// Every line feed written reaches the sink as CR LF; every other byte goes out
// unchanged. Bytes are buffered: call Flush() when done and check its result.
// After the first failed hand-over the stream drops everything else, so a
// failure is never followed by a page that merely looks complete.
class PageStream {
 public:
  explicit PageStream(ByteSink& sink);
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;
  ~PageStream();

  // A literal or a typed text, byte for byte.
  void Write(std::string_view text);

  // A file name from the folder, shown as text or as ALT. '"', '<', '>' and
  // '&' are written as "&quot;", "&lt;", "&gt;" and "&amp;", so that no name
  // can end an attribute, open a tag or spell a character reference: the
  // page shows each name as itself. Every other byte stays as it is.
  void WriteName(std::string_view name);

  // A file name as a relative address (SRC, HREF), so that the link reaches
  // that very file and nothing else. Written as '%' and two upper-case hex
  // digits: control bytes, which browsers drop from addresses; '\', ':' and
  // '?', which would make a path, a scheme or a query of the name; '#', which
  // would start a fragment; '%', which would start an escape; '&', '"', '<'
  // and '>', which the markup around the address would read first; a blank
  // that starts or ends the name, which browsers trim; and, in a name that is
  // not UTF-8 or on a page not read as UTF-8, every byte from 0x80 up, which
  // the browser would otherwise decode as another encoding and re-encode.
  // So an address holds no markup, and undoing its escapes gives the name.
  void WriteAddress(std::string_view name);

  // The same, with every blank, comma and apostrophe also escaped, and what
  // a strict reader of addresses refuses in a path ('`', '{', '}', '|',
  // '^', '[', ']'): for pages that must pass a validator, and for a list of
  // candidates (srcset), which blanks and commas would split.
  void WriteStrictAddress(std::string_view name);

  // Whether browsers read the page as UTF-8 (true until told otherwise). A
  // page they do not is read in a guessed encoding, in which no raw byte
  // from 0x80 up in an address keeps its value.
  void SetReadAsUtf8(bool utf8) { read_as_utf8_ = utf8; }

  // Hands the buffered bytes to the sink. True while nothing has failed.
  bool Flush();

  bool ok() const { return status_.ok(); }
  // The sink's first failure; success while there was none.
  const Status& status() const { return status_; }

 private:
  void Append(const char* data, std::size_t size) {
    if (size <= kCapacity - used_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
    } else {
      AppendSlow(data, size);
    }
  }
  void AppendSlow(const char* data, std::size_t size);
  void AppendEscaped(unsigned char byte);

  static constexpr std::size_t kCapacity = 64 * 1024;

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  Status status_;
  bool read_as_utf8_ = true;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_STREAM_H_
