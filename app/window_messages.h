// The window's own words: its messages for what the core reports and the
// overwrite question. The core only reports outcomes; each front end words
// them in its own language.
#ifndef LUMENFOLD_APP_WINDOW_MESSAGES_H_
#define LUMENFOLD_APP_WINDOW_MESSAGES_H_

#include <string>
#include <string_view>

#include "lumenfold/generate.h"

namespace lumenfold {

inline constexpr std::string_view kNothingToProcessText = "処理するﾌｧｲﾙがありません";
inline constexpr std::string_view kOpenErrorText = "書込ﾌｧｲﾙ open error";
inline constexpr std::string_view kWriteErrorText = "書込ﾌｧｲﾙ write error";
inline constexpr std::string_view kDoneText = "変換終了";
inline constexpr std::string_view kOverwriteCaption = "上書き確認";
// For a folder listing that broke off part way.
inline constexpr std::string_view kScanReadErrorText = "画像ﾃﾞｨﾚｸﾄﾘ read error";
// For a page to be dated by a SOURCE_DATE_EPOCH that names no date from
// 1970 to 9999; the page is not written.
inline constexpr std::string_view kDateErrorText = "作成日 SOURCE_DATE_EPOCH error";

// The message shown for an outcome; empty for kDeclined, which shows nothing.
std::string_view MessageText(GenerateOutcome outcome);

// The overwrite question about `path`, whole however long the path.
std::string OverwriteQuestion(std::string_view path);

}  // namespace lumenfold

#endif  // LUMENFOLD_APP_WINDOW_MESSAGES_H_
