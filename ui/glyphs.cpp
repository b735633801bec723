#include "ui/glyphs.h"

#include <QBitmap>
#include <QImage>
#include <QString>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace. Referencing the
// registration function also makes the linker keep the resource object when
// it reaches an executable through a static archive.
static void EnsureGlyphResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(glyphs);
    return true;
  }();
  Q_UNUSED(registered);
}

QPixmap LoadGlyph(const char* name) {
  EnsureGlyphResources();
  QPixmap pixmap(QStringLiteral(":/") + QLatin1String(name));
  if (pixmap.isNull()) {
    qWarning("LoadGlyph: no glyph resource \":/%s\"", name);
    return pixmap;
  }
  const QColor background = pixmap.toImage().pixelColor(0, pixmap.height() - 1);
  pixmap.setMask(pixmap.createMaskFromColor(background, Qt::MaskInColor));
  return pixmap;
}

QIcon GlyphIcon(const char* name) {
  const QPixmap pixmap = LoadGlyph(name);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
