/*
 * Cuts a glyph strip into faces with a transparent ground and gives the button the first face as
 * its normal icon and the second, when present, as its disabled one; clicks and unmodified Enter
 * presses raise OnClick.
 */
#include "vcl/buttons.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

namespace vcl {

QImage GlyphFace(const QImage& glyph, int num_glyphs, int index) {
  // Each face is an equal slice: a 48-pixel strip of 3 faces gives 16-pixel faces, so face 1
  // starts at x 16.
  const int width = glyph.width() / num_glyphs;
  QImage face = glyph.copy(index * width, 0, width, glyph.height())
                    .convertToFormat(QImage::Format_ARGB32);
  const QRgb ground = face.pixel(0, face.height() - 1);
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      // Every pixel matching the ground colour exactly turns transparent, including pixels inside
      // the picture.
      if (face.pixel(x, y) == ground) face.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return face;
}

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent), TControl(this) {
  setAutoDefault(false);
  SetTabStop(true);
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only the keypad modifier may accompany Enter; Ctrl+Enter, for example, goes to the base class.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TBitBtn::SetGlyph(const QImage& glyph, int num_glyphs) {
  num_glyphs_ = num_glyphs;
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(GlyphFace(glyph, num_glyphs, 0)), QIcon::Normal);
  if (num_glyphs > 1) {
    icon.addPixmap(QPixmap::fromImage(GlyphFace(glyph, num_glyphs, 1)), QIcon::Disabled);
  }
  setIcon(icon);
  setIconSize(QSize(glyph.width() / num_glyphs, glyph.height()));
}

}  // namespace vcl
