#include "window_album_reporter.h"

#include "vcl/dialogs.h"
#include "window_messages.h"
#include "window_text.h"

namespace lumenfold {

// A page dated by a date nobody meant would look right and be wrong; as
// on the command line, it is not written, whatever was there stays.
void WindowAlbumReporter::DateRefused() { vcl::ShowMessage(TextOf(kDateErrorText)); }

bool WindowAlbumReporter::ConfirmOverwrite(const std::string& path) {
  vcl::MessageBoxRequest question;
  question.caption = TextOf(kOverwriteCaption);
  question.text = TextOf(OverwriteQuestion(path));
  question.icon = vcl::TMsgIcon::Exclamation;
  question.buttons = vcl::TMsgButtons::YesNo;
  // A hasty Enter keeps the existing page.
  question.default_button = vcl::TModalResult::No;
  return vcl::MessageBox(question) == vcl::TModalResult::Yes;
}

void WindowAlbumReporter::Report(const GenerateResult& result) {
  // The fixed texts are what the user knows; the system's reason would be
  // a second language in the same box.
  vcl::ShowMessage(TextOf(MessageText(result.outcome)));
}

}  // namespace lumenfold
