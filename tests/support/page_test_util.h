// Helpers shared by the page writer's tests.
#ifndef LUMENFOLD_TESTS_SUPPORT_PAGE_TEST_UTIL_H_
#define LUMENFOLD_TESTS_SUPPORT_PAGE_TEST_UTIL_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "lumenfold/page_charset.h"
#include "lumenfold/page_writer.h"
#include "names/utf8_text.h"

namespace lumenfold::test {

// A request with the given names, all of them counted.
inline PageRequest RequestWith(std::initializer_list<std::string_view> names) {
  PageRequest request;
  for (std::string_view name : names) request.Names.emplace_back(name);
  request.FileCount = static_cast<std::int32_t>(request.Names.size());
  request.OutputName = "DSC.htm";
  return request;
}

// Expected text written with plain "\n": the page has CR LF.
inline std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file name as the page shows it: the bytes that could end an attribute,
// open a tag or start a character reference as entities, line feeds as
// CR LF, the rest as it is.
inline std::string NameAsWritten(std::string_view name) {
  std::string out;
  for (char c : name) {
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\n':
        out += "\r\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A file name as the page writes it into SRC and HREF: as it is, except
// that control bytes, '\\', ':', '?', '#', '%', '&', '"', '<', '>', a blank
// at either end and, when the name is not UTF-8 or the page is not read as
// UTF-8, every byte from 0x80 up are written as %XX.
inline std::string AddressAsWritten(std::string_view name, bool read_as_utf8 = true) {
  constexpr std::string_view kAlwaysEscaped = "\\:?#%&\"<>";
  const bool utf8 = read_as_utf8 && IsUtf8(name);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const bool edge_blank = byte == ' ' && (i == 0 || i + 1 == name.size());
    if (byte < 0x20 || byte == 0x7F || kAlwaysEscaped.find(name[i]) != kAlwaysEscaped.npos ||
        edge_blank || (byte >= 0x80 && !utf8)) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'%', kHex[byte / 16], kHex[byte % 16]};
    } else {
      out += name[i];
    }
  }
  return out;
}

inline std::string RenderPage(const PageRequest& request, const PageEntries& entries,
                              std::string_view date = "12/11/26") {
  std::string page;
  StringSink sink(&page);
  PageStream out(sink);
  WritePage(out, request, entries, FixedDate(std::string(date)));
  out.Flush();
  return page;
}

inline std::string RenderPage(const PageRequest& request, std::string_view date = "12/11/26") {
  return RenderPage(request, ListEntries(request), date);
}

// The rows between the table tag and "</TABLE>", as the page holds them.
inline std::string RenderRows(const PageRequest& request, const PageEntries& entries) {
  const std::string page = RenderPage(request, entries);
  const std::size_t table = page.find("<TABLE");
  const std::size_t begin = page.find("\r\n", table) + 2;
  return page.substr(begin, page.find("</TABLE>\r\n") - begin);
}

inline std::string RenderRows(const PageRequest& request) {
  const std::string page = RenderPage(request);
  const std::size_t table = page.find("<TABLE");
  const std::size_t begin = page.find("\r\n", table) + 2;
  return page.substr(begin, page.find("</TABLE>\r\n") - begin);
}

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_SUPPORT_PAGE_TEST_UTIL_H_
