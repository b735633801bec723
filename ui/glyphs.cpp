#include "ui/glyphs.h"

#include <QBitmap>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QtGlobal>
#include <vector>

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

namespace {

// The image of the XPM file at path, read from its quoted strings (the
// image's lines, in order) as QImage reads an XPM held in the program.
// Reading the file as a file would make Qt ask every image-format plugin
// whether it knows the bytes, loading each: most of a second of start-up on
// a slow disk, and memory the program never uses.
QImage ReadXpm(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  QList<QByteArray> lines;
  for (qsizetype at = text.indexOf('"'); at >= 0;) {
    const qsizetype end = text.indexOf('"', at + 1);
    if (end < 0) break;
    lines.append(text.mid(at + 1, end - at - 1));
    at = text.indexOf('"', end + 1);
  }
  if (lines.isEmpty()) return {};
  std::vector<const char*> pointers;
  for (const QByteArray& line : lines) pointers.push_back(line.constData());
  pointers.push_back(nullptr);
  return QImage(pointers.data());
}

QImage ReadGlyphImage(const char* name) { return ReadXpm(QStringLiteral(":/") + QLatin1String(name)); }

}  // namespace

QPixmap LoadGlyph(const char* name) {
  EnsureGlyphResources();
  const QImage image = ReadGlyphImage(name);
  if (image.isNull()) {
    qWarning("LoadGlyph: no glyph resource \":/%s\"", name);
    return {};
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  const QColor background = image.pixelColor(0, image.height() - 1);
  pixmap.setMask(pixmap.createMaskFromColor(background, Qt::MaskInColor));
  return pixmap;
}

QPixmap Outlined(const QPixmap& glyph, const QColor& ring) {
  const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage out = image.copy();
  const auto opaque = [&image](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 0;
  };
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (opaque(x, y)) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1 && !touches; ++dy)
        for (int dx = -1; dx <= 1 && !touches; ++dx) touches = opaque(x + dx, y + dy);
      if (touches) out.setPixelColor(x, y, ring);
    }
  return QPixmap::fromImage(out);
}

QIcon GlyphIcon(const char* name, const QColor& ground) {
  QPixmap pixmap = LoadGlyph(name);
  if (pixmap.isNull()) return {};
  // The glyphs are drawn for a light ground, outlined in black; on a dark
  // one a light ring keeps their shape in sight (the Save glyph's dark blue
  // and black would be lost there).
  if (ground.lightness() < 128) pixmap = Outlined(pixmap, GlyphRing);
  return QIcon(pixmap);
}
