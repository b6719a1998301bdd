// A name as the page writes it. As an address (SRC, HREF): no control byte,
// '&', '#', ':', '?', '\', '"', '<' or '>', no '%' but in an escape, no blank
// at either end, no raw byte from 0x80 up but in a UTF-8 name on a page read
// as UTF-8, and undoing the escapes gives the name back. As text: no '"',
// '<' or '>', every '&' starts one of the writer's entities, and reading
// those back gives the name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "lumenfold/page_stream.h"
#include "names/utf8_text.h"
#include "fuzz_check.h"

namespace {

using lumenfold::fuzz::Check;

enum class Form { kAddress, kText };

std::string Written(std::string_view name, bool read_as_utf8, Form form) {
  std::string bytes;
  lumenfold::StringSink sink(&bytes);
  lumenfold::PageStream out(sink);
  out.SetReadAsUtf8(read_as_utf8);
  if (form == Form::kAddress) {
    out.WriteAddress(name);
  } else {
    out.WriteName(name);
  }
  Check(out.Flush());
  return bytes;
}

// The writer escapes with upper-case hex digits only.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void CheckAddress(std::string_view name, std::string_view address, bool read_as_utf8) {
  constexpr std::string_view kNeverRaw = "&#:?\\\"<>";
  const bool raw_high_bytes = read_as_utf8 && lumenfold::IsUtf8(name);
  std::string decoded;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const auto byte = static_cast<unsigned char>(address[i]);
    Check(byte >= 0x20 && byte != 0x7F && kNeverRaw.find(address[i]) == kNeverRaw.npos);
    Check(byte < 0x80 || raw_high_bytes);
    if (address[i] != '%') {
      decoded += address[i];
      continue;
    }
    Check(i + 2 < address.size());
    const int high = HexValue(address[i + 1]);
    const int low = HexValue(address[i + 2]);
    Check(high >= 0 && low >= 0);
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  Check(address.empty() || (address.front() != ' ' && address.back() != ' '));
  Check(decoded == name);
}

void CheckText(std::string_view name, std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string read;
  for (std::size_t i = 0; i < text.size(); ++i) {
    Check(text[i] != '"' && text[i] != '<' && text[i] != '>');
    if (text[i] == '\r' && text.substr(i, 2) == "\r\n") {
      read += '\n';  // The stream's line end.
      ++i;
      continue;
    }
    if (text[i] != '&') {
      read += text[i];
      continue;
    }
    bool known = false;
    for (const auto& [entity, byte] : kEntities) {
      if (text.substr(i, entity.size()) != entity) continue;
      read += byte;
      i += entity.size() - 1;
      known = true;
      break;
    }
    Check(known);
  }
  Check(read == name);
}

}  // namespace

// The first byte says whether the page is read as UTF-8; the rest is the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool read_as_utf8 = (data[0] & 1) != 0;
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckAddress(name, Written(name, read_as_utf8, Form::kAddress), read_as_utf8);
  CheckText(name, Written(name, read_as_utf8, Form::kText));
  return 0;
}
