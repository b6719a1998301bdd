// The page writer on random requests: the frame's first and last lines, the
// UTF-8 mark only on pages beyond ASCII whose typed texts are UTF-8 and on
// every page wholly of UTF-8 beyond ASCII, no lone line feed (nor a lone
// carriage return unless one was typed or named), every name that is not
// skipped on the page, and lazy loading only where asked, never in the first
// row.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lumenfold/entry_kind.h"
#include "lumenfold/page_writer.h"
#include "support/page_test_util.h"
#include "page/table_cells.h"
#include "names/utf8_text.h"

namespace {

using lumenfold::PageRequest;

using lumenfold::fuzz::Check;

PageRequest RandomRequest(FuzzedDataProvider& in) {
  PageRequest request;
  const int names = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < names; ++i) {
    static const char* const kTails[] = {".jpg", ".GIF", ".htm", ".bak", ".zip", "", ".Heic", ".png"};
    request.Names.push_back(in.ConsumeRandomLengthString(24) +
                            kTails[in.ConsumeIntegralInRange(0, 7)]);
  }
  request.FileCount = in.ConsumeIntegralInRange<std::int32_t>(-2, names + 2);
  request.Title = in.ConsumeRandomLengthString(40);
  request.UpperComment = in.ConsumeRandomLengthString(40);
  request.LowerComment = in.ConsumeRandomLengthString(40);
  request.Wallpaper = in.ConsumeRandomLengthString(40);
  request.OutputName = in.ConsumeBool() && names > 0 ? request.Names[0] : "DSC.htm";
  request.ColourIndex = in.ConsumeIntegralInRange(-2, 9);
  request.SizeIndex = in.ConsumeIntegralInRange(-2, 5);
  request.AlwaysRule = in.ConsumeBool();
  request.Spacious = in.ConsumeBool();
  request.HideNames = in.ConsumeBool();
  request.StampDate = in.ConsumeBool();
  request.LazyThumbnails = in.ConsumeBool();
  if (in.ConsumeBool()) request.Pictures = lumenfold::PictureSet::kPhotos;
  return request;
}

// Whether a text or name holds `bytes`, which the page then holds as typed.
bool Typed(const PageRequest& request, std::string_view bytes) {
  std::string all = request.Title + request.UpperComment + request.LowerComment + request.Wallpaper;
  for (const std::string& name : request.Names) all += name;
  return all.find(bytes) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const PageRequest request = RandomRequest(in);
  std::string page;
  lumenfold::StringSink sink(&page);
  lumenfold::PageStream out(sink);
  lumenfold::WritePage(out, request, lumenfold::FixedDate("12/11/26"));
  Check(out.Flush());

  const bool marked = page.rfind(lumenfold::kUtf8ByteOrderMark, 0) == 0;
  if (marked) page.erase(0, lumenfold::kUtf8ByteOrderMark.size());
  const bool ascii = std::all_of(page.begin(), page.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  Check(!marked || !ascii);
  Check(marked || ascii || !lumenfold::IsUtf8(page));
  for (const std::string* text :
       {&request.Title, &request.UpperComment, &request.LowerComment, &request.Wallpaper}) {
    Check(!marked || lumenfold::IsUtf8(*text));
  }
  Check(page.rfind("<HTML>\r\n", 0) == 0);
  constexpr std::string_view kLastLines = "</BODY>\r\n</HTML>\r\n";
  Check(page.size() >= kLastLines.size() &&
        page.compare(page.size() - kLastLines.size(), kLastLines.size(), kLastLines) == 0);
  const bool typed_cr = Typed(request, "\r");
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') Check(i > 0 && page[i - 1] == '\r');
    if (page[i] == '\r' && !typed_cr) Check(i + 1 < page.size() && page[i + 1] == '\n');
  }
  const std::size_t lazy = page.find(" loading=\"lazy\"");
  if (!Typed(request, "loading") && !Typed(request, "<TR>")) {
    Check(lazy == std::string::npos || request.LazyThumbnails);
    Check(lazy == std::string::npos || page.rfind("<TR>", lazy) != page.find("<TR>"));
  }
  const std::size_t walked =
      std::min(request.Names.size(), static_cast<std::size_t>(std::max(request.FileCount, 0)));
  for (std::size_t i = 0; i < walked; ++i) {
    const std::string& name = request.Names[i];
    if (lumenfold::ClassifyEntry(name, request.OutputName, request.Pictures) ==
        lumenfold::EntryKind::SkippedEntry) {
      continue;
    }
    const std::string ref = lumenfold::test::AddressAsWritten(name, marked) + "\"";
    Check(page.find("SRC=\"" + ref) != std::string::npos ||
          page.find("HREF=\"" + ref) != std::string::npos);
  }
  return 0;
}
