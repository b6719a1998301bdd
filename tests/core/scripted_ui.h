// The generate command's question answered by script, its reports recorded.
#ifndef LUMENFOLD_TESTS_CORE_SCRIPTED_UI_H_
#define LUMENFOLD_TESTS_CORE_SCRIPTED_UI_H_

#include <string>
#include <vector>

#include "lumenfold/album_reporter.h"

namespace lumenfold::test {

// Stands in for the user in tests: every overwrite question gets the same fixed answer, and each
// question and each report's outcome is kept for the test to check.
class ScriptedUi final : public AlbumReporter {
 public:
  explicit ScriptedUi(bool answer) : answer_(answer) {}
  bool ConfirmOverwrite(const std::string& path) override {
    // The path is recorded before answering, so a test sees which files were asked about and how
    // often.
    asked.push_back(path);
    return answer_;
  }
  void Report(const GenerateResult& result) override { reports.push_back(result.outcome); }
  std::vector<std::string> asked;
  std::vector<GenerateOutcome> reports;

 private:
  bool answer_;
};

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CORE_SCRIPTED_UI_H_
