#include "ui/look.h"

QFont UiFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(UiFontPixelSize);
  font.setStyleHint(QFont::SansSerif);
  // Set explicitly, so that a widget with this font does not take a bold parent's weight.
  font.setWeight(QFont::Normal);
  return font;
}

QFont UiBoldFont() {
  QFont font = UiFont();
  font.setBold(true);
  return font;
}
