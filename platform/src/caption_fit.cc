#include "caption_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

namespace vcl {

int CaptionWidth(const QString& caption, const QWidget& window) {
  // The desktop's title bar font, where its platform theme names one; the
  // application's font otherwise.
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  const QFontMetrics metrics(title_font);
  const int text =
      std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width());
  const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                           metrics.height());
  // The icon and three buttons, and as much again for the gaps between
  // them and the frame on both sides.
  return text + 5 * bar;
}

void FitCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  // The box sizes itself to its layout's minimum as it shows; a fixed
  // spacer across the layout's columns sets that minimum.
  const QMargins margins = grid->contentsMargins();
  const int inner = CaptionWidth(box.windowTitle(), box) - margins.left() - margins.right();
  grid->addItem(new QSpacerItem(inner, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace vcl
