// Whether the page carries the UTF-8 mark, on random texts and names: the
// same answer for the same request, and the page starts with the mark
// exactly when it says so; the mark exactly when the typed texts and the
// date are UTF-8, something is beyond ASCII and no more of the names shown
// beyond ASCII are in another encoding than in UTF-8; one more name of UTF-8
// never takes the mark off, one more in another encoding never puts it on;
// and the text named as not UTF-8 is not, and is a name on a marked page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_charset.h"
#include "lumenfold/page_writer.h"
#include "names/utf8_text.h"
#include "fuzz_check.h"

namespace {

using lumenfold::PageCharset;
using lumenfold::PageRequest;

using lumenfold::fuzz::Check;

// Random bytes are seldom UTF-8: most texts are made of pieces that are
// ASCII, UTF-8 or of another encoding, so every side of the decision is met.
std::string Text(FuzzedDataProvider& in) {
  static constexpr std::string_view kPieces[] = {"a",    " ",        "\xE8\xA1\xA8", "caf\xC3\xA9",
                                                 "\xE9", "\x95\x5C", "\xC0\xAF",     "\xE5\xA4"};
  std::string text;
  for (int pieces = in.ConsumeIntegralInRange(0, 3); pieces > 0; --pieces) {
    const auto pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces));
    text +=
        pick < std::size(kPieces) ? std::string(kPieces[pick]) : in.ConsumeRandomLengthString(8);
  }
  return text;
}

PageRequest RandomRequest(FuzzedDataProvider& in) {
  PageRequest request;
  const int names = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < names; ++i) {
    static const char* const kTails[] = {".jpg", ".htm", ".bak", ".zip"};
    request.Names.push_back(Text(in) + kTails[in.ConsumeIntegralInRange(0, 3)]);
  }
  request.FileCount = in.ConsumeIntegralInRange<std::int32_t>(-1, names + 1);
  request.Title = Text(in);
  request.UpperComment = Text(in);
  request.LowerComment = Text(in);
  request.Wallpaper = Text(in);
  request.OutputName = in.ConsumeBool() && names > 0 ? request.Names[0] : "DSC.htm";
  request.SizeIndex = in.ConsumeIntegralInRange(0, 3);
  request.StampDate = in.ConsumeBool();
  return request;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The decision counted afresh from the request.
bool ShouldBeMarked(const PageRequest& request, const std::string& date) {
  bool ascii = true;
  for (const std::string* text :
       {&request.Title, &request.UpperComment, &request.LowerComment, &request.Wallpaper, &date}) {
    if (!lumenfold::IsUtf8(*text)) return false;
    ascii = ascii && IsAscii(*text);
  }
  int balance = 0;  // Names of UTF-8 beyond ASCII, less those of another encoding.
  for (std::int32_t i = 0; i < request.FileCount && i < std::ssize(request.Names); ++i) {
    const std::string& name = request.Names[static_cast<std::size_t>(i)];
    if (IsAscii(name) ||
        lumenfold::ClassifyEntry(name, request.OutputName) == lumenfold::EntryKind::SkippedEntry) {
      continue;
    }
    ascii = false;
    balance += lumenfold::IsUtf8(name) ? 1 : -1;
  }
  return !ascii && balance >= 0;
}

bool Marked(const PageRequest& request, std::string_view date) {
  return lumenfold::InspectPageCharset(request, date).NeedsByteOrderMark();
}

// `request` with `name` shown first.
PageRequest WithFirstName(PageRequest request, std::string name) {
  if (request.FileCount < 0) request.FileCount = 0;
  request.Names.insert(request.Names.begin(), std::move(name));
  ++request.FileCount;
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const PageRequest request = RandomRequest(in);
  const std::string date = request.StampDate ? Text(in) : std::string();
  const PageCharset charset = lumenfold::InspectPageCharset(request, date);
  const PageCharset again = lumenfold::InspectPageCharset(request, date);
  const bool marked = charset.NeedsByteOrderMark();
  Check(again.ascii_only == charset.ascii_only && again.texts_utf8 == charset.texts_utf8 &&
        again.utf8_names == charset.utf8_names && again.other_names == charset.other_names &&
        again.NeedsByteOrderMark() == marked);

  std::string page;
  lumenfold::StringSink sink(&page);
  lumenfold::PageStream out(sink);
  lumenfold::WritePage(out, request, lumenfold::FixedDate(date));
  Check(out.Flush());
  Check((page.rfind(lumenfold::kUtf8ByteOrderMark, 0) == 0) == marked);

  Check(marked == ShouldBeMarked(request, date));
  if (charset.first_not_utf8) {
    Check(!lumenfold::IsUtf8(charset.first_not_utf8->text));
    Check(!marked || charset.first_not_utf8->what == "name");
  }

  if (marked) Check(Marked(WithFirstName(request, "\xE8\xA1\xA8.zip"), date));
  if (!marked) Check(!Marked(WithFirstName(request, "\xE9.zip"), date));
  return 0;
}
