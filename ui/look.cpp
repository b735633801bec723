/*
 * Makes the editor's fonts from the pixel sizes in look.h, writes text with its top at a given y,
 * and installs a proxy style. The style's one change is the menu bar's extension button, whose
 * icon is drawn by a small engine as two chevrons in the palette's button text colour at any size.
 */
#include "ui/look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>

QFont UiFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(UiFontPixelSize);
  font.setStyleHint(QFont::SansSerif);
  // Set explicitly, so that a widget with this font does not take a bold parent's weight.
  font.setWeight(QFont::Normal);
  return font;
}

QFont ListFont() {
  QFont font;
  // Families are tried in order: the condensed face first, plain DejaVu Sans where it is absent.
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(ListFontPixelSize);
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::Normal);
  return font;
}

QFont ListBoldFont() {
  QFont font = ListFont();
  font.setBold(true);
  return font;
}

QFont UiBoldFont() {
  QFont font = UiFont();
  font.setBold(true);
  return font;
}

void WriteText(QPainter& painter, const QRect& clip, int x, int y, const QString& text, const QFont& font,
               const QColor& colour) {
  // Measures the ascent on each call; callers who draw many strings in one font use the other
  // overload to skip that.
  WriteText(painter, clip, x, y, text, font, QFontMetrics(font).ascent(), colour);
}

void WriteText(QPainter& painter, const QRect& clip, int x, int y, const QString& text, const QFont& font,
               int ascent, const QColor& colour) {
  // save and restore keep the clip, font and pen from leaking into the caller's painter.
  painter.save();
  painter.setClipRect(clip);
  painter.setFont(font);
  painter.setPen(colour);
  // drawText places the baseline at the point, so adding the ascent puts the text's top at y.
  painter.drawText(QPoint(x, y + ascent), text);
  painter.restore();
}

namespace {

// Two chevrons pointing right, in the text colour, drawn at whatever size
// is asked for.
class ChevronIconEngine final : public QIconEngine {
 public:
  // Draws on a 16 by 16 grid scaled to the rect's shorter side and centred in it. For a 32 by 24
  // rect the unit is 1.5, so each chevron is 4.5 pixels wide and spans 12 pixels from 6 to 18
  // units' worth down the grid. The pen is 1.5 units wide, never under one pixel, and disabled
  // icons take the disabled text colour.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const QPalette palette = QApplication::palette();
    const QColor colour = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                        QPalette::ButtonText);
    const qreal unit = qMin(rect.width(), rect.height()) / 16.0;
    const QPointF origin = QRectF(rect).center() - QPointF(8 * unit, 8 * unit);
    QPainterPath path;
    for (const qreal x : {4.0, 9.0}) {
      path.moveTo(origin + QPointF(x * unit, 4 * unit));
      path.lineTo(origin + QPointF((x + 3) * unit, 8 * unit));
      path.lineTo(origin + QPointF(x * unit, 12 * unit));
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, qMax<qreal>(1, 1.5 * unit)));
    painter->drawPath(path);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // Transparent first, so only the strokes show over whatever lies beneath.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
  }
  // The engine holds no state, so a clone is just a new engine.
  QIconEngine* clone() const override { return new ChevronIconEngine; }
};

class EditorStyle final : public QProxyStyle {
 public:
  // Only the extension button's icon is replaced; every other icon comes from the base style.
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton) return QIcon(new ChevronIconEngine);
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

}  // namespace

// QApplication takes ownership of the style it is given.
void UseEditorStyle(QApplication& app) { app.setStyle(new EditorStyle); }
