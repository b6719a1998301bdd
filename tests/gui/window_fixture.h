// What the window's scan and generate suites share: a fresh window on a
// fresh script, a folder of its own, scripted picks, and a file system in
// memory for the tests that need one of its steps to fail.
#ifndef LUMENFOLD_TESTS_GUI_WINDOW_FIXTURE_H_
#define LUMENFOLD_TESTS_GUI_WINDOW_FIXTURE_H_

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "form1.h"
#include "gui_test_main.h"
#include "lumenfold/posix_file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace lumenfold::testing {

// The next file dialog is confirmed with `path` under filter `filter_index`.
inline void Pick(const std::string& path, int filter_index) {
  Dialogs().file_answers.push_back(vcl::FileDialogAnswer{QFile::decodeName(path.c_str()), filter_index});
}

// The next file dialog is cancelled.
inline void Cancel() { Dialogs().file_answers.push_back(std::nullopt); }

inline void Touch(const test::TempDir& dir, std::initializer_list<std::string> names) {
  for (const std::string& name : names) test::WriteFile(dir / name, "x");
}

// The texts of every message box shown so far, in order.
inline QStringList Shown() {
  QStringList texts;
  for (const vcl::MessageBoxRequest& box : Dialogs().boxes) texts << box.text;
  return texts;
}

// One window and one folder per test.
class WindowFixture {
 protected:
  // Both outlive the window that lists and writes through one of them.
  PosixFileSystem files_;
  std::unique_ptr<MemoryFileSystem> memory_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<test::TempDir> dir_;

  void SetUpWindow() {
    ResetDialogs();
    vcl::Application->SetCommandLine({QStringLiteral("lumenfold")});
    dir_ = std::make_unique<test::TempDir>();
    form_ = std::make_unique<TForm1>(vcl::Application, files_);
  }
  void TearDownWindow() {
    form_.reset();
    memory_.reset();
    dir_.reset();
  }

  // Makes the window again, over a fresh file system in memory in place of
  // the real one, and returns that for the test to fill and to make fail.
  MemoryFileSystem& InMemory() {
    form_.reset();
    memory_ = std::make_unique<MemoryFileSystem>();
    form_ = std::make_unique<TForm1>(vcl::Application, *memory_);
    return *memory_;
  }

  // Picks a file (that need not exist) in `folder` and scans under `filter_index`.
  void Scan(const std::string& folder, int filter_index) {
    Pick(folder + "any.jpg", filter_index);
    form_->BitBtn2->click();
  }
  std::vector<std::string> Listed() const { return form_->ListBox1->Items(); }
};

}  // namespace lumenfold::testing

#endif  // LUMENFOLD_TESTS_GUI_WINDOW_FIXTURE_H_
