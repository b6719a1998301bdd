// Room for a window's caption in the title bar the window manager draws.
#ifndef LUMENFOLD_VCL_CAPTION_FIT_H_
#define LUMENFOLD_VCL_CAPTION_FIT_H_

#include <QString>

class QMessageBox;
class QWidget;

namespace vcl {

// The outer width at which a window manager shows `caption` whole on
// `window`'s title bar: the caption in the desktop's title bar font, bold
// as most title bars draw it, beside the window's icon and its three
// buttons, each about as wide as the bar is high, and the frame.
int CaptionWidth(const QString& caption, const QWidget& window);

// Keeps `box` at least as wide as its caption needs. A short message would
// otherwise give a box so narrow that the window manager cuts the caption
// to "...". Call it once the box has its texts, icon and buttons.
void FitCaption(QMessageBox& box);

}  // namespace vcl

#endif  // LUMENFOLD_VCL_CAPTION_FIT_H_
