#include "vcl/qt_dialog_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "caption_fit.h"

namespace vcl {

QString QtNameFilter(const FilterEntry& entry) {
  QStringList patterns(entry.patterns.begin(), entry.patterns.end());
  return entry.shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

TModalResult QtDialogHost::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(request.caption);
  box.setText(request.text);
  box.setIcon(request.icon == TMsgIcon::Stop          ? QMessageBox::Critical
              : request.icon == TMsgIcon::Exclamation ? QMessageBox::Warning
                                                      : QMessageBox::NoIcon);
  if (request.buttons == TMsgButtons::Ok) {
    box.setStandardButtons(QMessageBox::Ok);
    FitCaption(box);
    box.exec();
    return TModalResult::Ok;
  }
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(request.default_button == TModalResult::Yes ? QMessageBox::Yes
                                                                   : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  FitCaption(box);
  return box.exec() == QMessageBox::Yes ? TModalResult::Yes : TModalResult::No;
}

std::optional<FileDialogAnswer> QtDialogHost::RunFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), request.title);
  const bool save = request.kind == TFileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Either dialog takes a typed name whether or not the file exists: the
  // open dialog stands for a folder by any one of its files, and an empty
  // folder has none to pick.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The program asks before overwriting and forces the extension itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // Qt's own dialog everywhere: a desktop's native one (GTK's, the portal's)
  // would refuse a name that does not exist in the open dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The type list shows each entry's own text; the patterns stay behind it.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const FilterEntry& entry : request.filters) filters << QtNameFilter(entry);
  dialog.setNameFilters(filters);
  if (request.filter_index >= 1 && request.filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[request.filter_index - 1]);
  }
  if (!request.initial_dir.isEmpty()) dialog.setDirectory(request.initial_dir);
  if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const int chosen = ChosenEntry(request.filters, dialog.selectedNameFilter());
  return FileDialogAnswer{dialog.selectedFiles().first(), chosen > 0 ? chosen : request.filter_index};
}

int ChosenEntry(const std::vector<FilterEntry>& entries, const QString& selected) {
  // Depending on the Qt version and on HideNameFilterDetails, the dialog
  // names the chosen entry with or without its patterns.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (selected == QtNameFilter(entries[i]) || selected == entries[i].shown) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

}  // namespace vcl
