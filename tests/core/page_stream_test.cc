#include "lumenfold/page_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace lumenfold {
namespace {

std::string Written(const std::function<void(PageStream&)>& write) {
  std::string bytes;
  StringSink sink(&bytes);
  PageStream out(sink);
  write(out);
  EXPECT_TRUE(out.Flush());
  return bytes;
}

TEST(PageStream, LineFeedsBecomeCrLfAndNothingElseChanges) {
  EXPECT_EQ(Written([](PageStream& o) { o.Write("a\nb\n\n"); }), "a\r\nb\r\n\r\n");
  EXPECT_EQ(Written([](PageStream& o) { o.Write("\r\n"); }), "\r\r\n");
  EXPECT_EQ(Written([](PageStream& o) { o.Write("\r"); }), "\r");
  EXPECT_EQ(Written([](PageStream& o) { o.Write(std::string_view("\0\x80\xFF<&\"", 6)); }),
            std::string("\0\x80\xFF<&\"", 6));
  EXPECT_EQ(Written([](PageStream& o) { o.Write(""); }), "");
}

TEST(PageStream, NamesKeepEveryByteButThoseMarkupWouldRead) {
  const struct {
    std::string_view name;
    std::string_view written;
  } cases[] = {
      {"\"><script>alert(1)</script>.jpg", "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.jpg"},
      // A name that spells a character reference shows as spelt.
      {"a&copy.jpg", "a&amp;copy.jpg"},
      {"javascript&#58;alert(1).jpg", "javascript&amp;#58;alert(1).jpg"},
      {"&amp;&lt;", "&amp;amp;&amp;lt;"},
      {"#1 %41 50%.jpg", "#1 %41 50%.jpg"},
      {"\x95\x5C\xFF\xFE.gif", "\x95\x5C\xFF\xFE.gif"},
      {"two\nlines", "two\r\nlines"},
      {"'single'", "'single'"},
      {"\"", "&quot;"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](PageStream& o) { o.WriteName(c.name); }), c.written) << c.name;
  }
}

TEST(PageStream, AddressesEscapeWhatWouldSendTheLinkElsewhere) {
  const struct {
    std::string_view name;
    std::string_view written;
  } cases[] = {
      // Kept: the worked examples' names, and what the address reads as written.
      {"a.jpg", "a.jpg"},
      {"my photo ~!$'()*+,;=@[]^`{|}.jpg", "my photo ~!$'()*+,;=@[]^`{|}.jpg"},
      {"\xE8\xA1\xA8 caf\xC3\xA9 \xF0\x9F\x98\x80.jpg",
       "\xE8\xA1\xA8 caf\xC3\xA9 \xF0\x9F\x98\x80.jpg"},
      // Markup bytes: escaped, so no character reference, attribute end or
      // tag can form inside an address.
      {"\"<b>.jpg", "%22%3Cb%3E.jpg"},
      {"javascript&#58;alert(1).jpg", "javascript%26%2358;alert(1).jpg"},
      {"javascript&colon;alert(1).jpg", "javascript%26colon;alert(1).jpg"},
      {"&#47;&#47;evil.example&#47;x.jpg", "%26%2347;%26%2347;evil.example%26%2347;x.jpg"},
      {"a&copy.jpg", "a%26copy.jpg"},
      // A fragment, and escapes the browser or the server would undo.
      {"#1.jpg", "%231.jpg"},
      {"100%41.jpg", "100%2541.jpg"},
      {"50%.jpg", "50%25.jpg"},
      {"%", "%25"},
      // Control bytes, which browsers strip from addresses.
      {std::string_view("\x01\t\n\r\x1B\x1F\x7F.jpg", 11), "%01%09%0A%0D%1B%1F%7F.jpg"},
      // A scheme, a path of another host, a query.
      {"javascript:alert(1).jpg", "javascript%3Aalert(1).jpg"},
      {"\\\\evil.example\\x.jpg", "%5C%5Cevil.example%5Cx.jpg"},
      {"a?b=c.jpg", "a%3Fb=c.jpg"},
      // Blanks: only those at either end, which browsers trim.
      {" lead.jpg", "%20lead.jpg"},
      {"trail.jpg ", "trail.jpg%20"},
      {"  in  side  ", "%20 in  side %20"},
      {" ", "%20"},
      {"", ""},
      // Not UTF-8: every high byte, whatever else the name holds.
      {"n\xFF.gif", "n%FF.gif"},
      {"\xE8\xA1\xA8\x95\x5C.jpg", "%E8%A1%A8%95%5C.jpg"},  // UTF-8 then code page 932
      {"\xC0\xAF.jpg", "%C0%AF.jpg"},                          // overlong '/'
      {"\xED\xA0\x80.jpg", "%ED%A0%80.jpg"},                  // a surrogate
      {"\xF4\x90\x80\x80.jpg", "%F4%90%80%80.jpg"},          // above U+10FFFF
      {"\xE8\xA1.jpg", "%E8%A1.jpg"},                          // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](PageStream& o) { o.WriteAddress(c.name); }), c.written) << c.name;
  }
}

TEST(PageStream, OnAPageNotReadAsUtf8AddressesKeepNoHighByte) {
  EXPECT_EQ(Written([](PageStream& o) {
              o.SetReadAsUtf8(false);
              o.WriteAddress("\xE8\xA1\xA8 a:b.jpg");
              o.Write(" ");
              o.WriteName("\xE8\xA1\xA8");
            }),
            "%E8%A1%A8 a%3Ab.jpg \xE8\xA1\xA8");
}

TEST(PageStream, WritesLongerThanTheBufferArriveWholeAndInOrder) {
  std::string expected;
  std::string bytes;
  StringSink sink(&bytes);
  PageStream out(sink);
  for (int i = 0; i < 5000; ++i) {
    const std::string line(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
    out.Write(line + "\n");
    expected += line + "\r\n";
  }
  const std::string big(200 * 1024, 'z');
  out.Write(big);
  expected += big;
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(bytes, expected);
}

// Takes `room` bytes, then refuses.
class FullSink final : public ByteSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  Status Put(std::string_view bytes) override {
    ++calls;
    if (bytes.size() > room_) return Status::FromErrno(Status::Op::kWrite, "page", ENOSPC);
    room_ -= bytes.size();
    return Status::Ok();
  }
  int calls = 0;

 private:
  std::size_t room_;
};

TEST(PageStream, AFailureIsReportedAndNothingIsAttemptedAfterIt) {
  FullSink sink(100 * 1024);
  PageStream out(sink);
  const std::string chunk(1000, 'x');
  for (int i = 0; i < 300; ++i) out.Write(chunk);
  EXPECT_FALSE(out.ok());
  const int calls = sink.calls;
  out.Write(chunk);
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(sink.calls, calls);
  EXPECT_EQ(out.status().ToString(), "write page: No space left on device");
}

TEST(PageStream, FlushReportsAFailureOfTheLastBytes) {
  FullSink sink(3);
  PageStream out(sink);
  out.Write("four");
  EXPECT_TRUE(out.ok());  // Still buffered.
  EXPECT_FALSE(out.Flush());
  EXPECT_FALSE(out.ok());
}

}  // namespace
}  // namespace lumenfold
