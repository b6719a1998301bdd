#include "fitted_indicator_style.h"

#include <QApplication>
#include <algorithm>

namespace vcl {

// A proxy needs a base of its own, which it owns: a fresh copy of the
// application's style, never the application's one.
FittedIndicatorStyle::FittedIndicatorStyle() : QProxyStyle(QApplication::style()->name()) {}

int FittedIndicatorStyle::NaturalIndicator() const {
  return baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight);
}

int FittedIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                      const QWidget* widget) const {
  const int value = QProxyStyle::pixelMetric(metric, option, widget);
  const bool indicator = metric == PM_ExclusiveIndicatorHeight || metric == PM_ExclusiveIndicatorWidth;
  return indicator && limit_ > 0 ? std::min(value, limit_) : value;
}

}  // namespace vcl
