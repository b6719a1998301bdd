/*
 * Generates one page: checks there is something to list, looks at what the output path holds, asks
 * before replacing a file or link when `ask` is set, writes through WritePageFile and reports
 * every result except a declined one. Failures of Look or Create come back as open errors, later
 * ones as write errors. A finished result over a replaced file also carries how many other hard
 * links it had and whether its owner was kept, and every finished result carries the folder sync's
 * outcome.
 */
#include "lumenfold/generate.h"

#include <cerrno>

#include "lumenfold/page_writer.h"
#include "page/page_file.h"

namespace lumenfold {
namespace {

GenerateResult Finish(AlbumReporter& ui, GenerateResult result) {
  if (result.outcome != GenerateOutcome::kDeclined) ui.Report(result);
  return result;
}

GenerateResult Ended(GenerateOutcome outcome, Status status = {}) {
  GenerateResult result;
  result.outcome = outcome;
  result.status = std::move(status);
  return result;
}

// Steps up to the new page's start keep the old page untouched and open
// nothing: they are open errors. Later ones are write errors.
GenerateOutcome OutcomeOfFailure(const Status& status) {
  switch (status.op()) {
    case Status::Op::kLook:
    case Status::Op::kCreate:
      return GenerateOutcome::kOpenError;
    default:
      return GenerateOutcome::kWriteError;
  }
}

// Only a regular file, or a link (which is replaced, not followed), can
// give way to the page; a folder is never asked about.
Status Replaceable(const std::string& path, const PathInfo& there) {
  if (there.kind == FileKind::kDirectory) {
    return Status::FromErrno(Status::Op::kCreate, path, EISDIR);
  }
  if (there.kind == FileKind::kOther) {
    return Status::Failed(Status::Op::kCreate, path, "Not a regular file");
  }
  return Status::Ok();
}

}  // namespace

bool AsksBeforeReplacing(const PathInfo& there) {
  return there.kind != FileKind::kMissing && there.kind != FileKind::kDirectory;
}

GenerateResult GeneratePage(const std::string& output_path, const PageRequest& request,
                            AlbumReporter& ui, const DateSource& date, FileSystem& fs, bool ask) {
  return GeneratePage(output_path, request, ListEntries(request), ui, date, fs, ask);
}

GenerateResult GeneratePage(const std::string& output_path, const PageRequest& request,
                            const PageEntries& entries, AlbumReporter& ui, const DateSource& date,
                            FileSystem& fs, bool ask) {
  // A request with no files and no subalbums stops before the output path is looked at.
  if (request.FileCount < 1 && request.Subalbums.empty())
    return Finish(ui, Ended(GenerateOutcome::kNothingToProcess));
  PathInfo there;
  Status status = fs.Look(output_path, &there);
  if (!status.ok()) return Finish(ui, Ended(GenerateOutcome::kOpenError, status));
  // A folder fails before the question, so the user is never asked about one; Replaceable gives it
  // EISDIR.
  if (there.kind == FileKind::kDirectory) {
    return Finish(ui, Ended(GenerateOutcome::kOpenError, Replaceable(output_path, there)));
  }
  if (ask && AsksBeforeReplacing(there) && !ui.ConfirmOverwrite(output_path)) {
    return Finish(ui, Ended(GenerateOutcome::kDeclined));
  }
  // Checked after the question so that a kind that is neither file, link nor folder still ends as
  // an open error.
  status = Replaceable(output_path, there);
  if (!status.ok()) return Finish(ui, Ended(GenerateOutcome::kOpenError, status));

  std::unique_ptr<NewPage> page;
  const auto write = [&](PageStream& out) { WritePage(out, request, entries, date); };
  status = WritePageFile(fs, output_path, there, write, &page);
  if (!status.ok()) return Finish(ui, Ended(OutcomeOfFailure(status), status));
  GenerateResult done = Ended(GenerateOutcome::kDone);
  if (there.kind == FileKind::kFile) {
    // A file with 3 links gives other_links 2; a count of 0 or 1 gives 0.
    done.other_links = there.links > 1 ? there.links - 1 : 0;
    done.owner_lost = !page->owner_kept();
  }
  done.folder_sync = page->SyncFolder();
  return Finish(ui, std::move(done));
}

}  // namespace lumenfold
