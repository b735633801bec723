#include "ui/look.h"

#include <QFontMetrics>
#include <QPainter>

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

void WriteText(QPainter& painter, const QRect& clip, int x, int y, const QString& text, const QFont& font,
               const QColor& colour) {
  painter.save();
  painter.setClipRect(clip);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
  painter.restore();
}
