// A style for radio buttons packed into rows lower than the usual indicator.
#ifndef LUMENFOLD_VCL_FITTED_INDICATOR_STYLE_H_
#define LUMENFOLD_VCL_FITTED_INDICATOR_STYLE_H_

#include <QProxyStyle>

namespace vcl {

// The application's style, but with the round radio indicator no larger
// than a limit; everything else is drawn as the application's style draws it.
class FittedIndicatorStyle : public QProxyStyle {
  Q_OBJECT
 public:
  FittedIndicatorStyle();

  // The largest indicator, in pixels; without a limit it keeps its own size.
  void SetLimit(int pixels) { limit_ = pixels; }
  // The indicator's size under the application's own style.
  int NaturalIndicator() const;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  int limit_ = 0;  // 0: no limit
};

}  // namespace vcl

#endif  // LUMENFOLD_VCL_FITTED_INDICATOR_STYLE_H_
