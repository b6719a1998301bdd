/*
 * Creates the new page, streams `write` into it through a sink that appends, commits only when
 * writing reported no error, and resets the page on any failure.
 */
#include "page/page_file.h"

namespace lumenfold {
namespace {

class NewPageSink final : public ByteSink {
 public:
  explicit NewPageSink(NewPage& page) : page_(page) {}
  Status Put(std::string_view bytes) override { return page_.Append(bytes); }

 private:
  NewPage& page_;
};

}  // namespace

Status WritePageFile(FileSystem& fs, const std::string& path, const PathInfo& replaced,
                     const std::function<void(PageStream&)>& write,
                     std::unique_ptr<NewPage>* page) {
  Status status = fs.CreatePage(path, replaced, page);
  if (!status.ok()) return status;
  NewPageSink sink(**page);
  {
    PageStream out(sink);
    write(out);
    out.Flush();
    status = out.status();
  }
  if (status.ok()) status = (*page)->Commit();
  if (!status.ok()) page->reset();
  return status;
}

}  // namespace lumenfold
