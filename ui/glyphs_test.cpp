#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtTest>

#include "tests/support/contrast.h"
#include "ui/glyphs.h"

class GlyphsTest : public QObject {
  Q_OBJECT

 private slots:
  void glyph_data();
  void glyph();
  void missingGlyphIsNull();
};

void GlyphsTest::glyph_data() {
  QTest::addColumn<QByteArray>("name");
  for (const char* name : {"Pic_New", "Pic_Load", "Pic_Save", "Pic_Edit", "Pic_OK", "Pic_Cancel",
                           "Pic_Restore", "Pic_Modified", "Pic_Present"})
    QTest::newRow(name) << QByteArray(name);
}

void GlyphsTest::glyph() {
  QFETCH(QByteArray, name);
  const QPixmap pixmap = LoadGlyph(name.constData());
  QVERIFY(!pixmap.isNull());
  QCOMPARE(pixmap.size(), QSize(16, 16));

  // The picture as drawn, before its background is masked out.
  const QImage drawn =
      QImage(QStringLiteral(":/") + QString::fromLatin1(name)).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(drawn.size(), QSize(16, 16));
  QSet<QRgb> colours;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) colours.insert(drawn.pixel(x, y));
  QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));

  const QImage masked = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb background = drawn.pixel(0, 15);
  int opaque = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool isBackground = drawn.pixel(x, y) == background;
      QCOMPARE(qAlpha(masked.pixel(x, y)), isBackground ? 0 : 255);
      // Opaque pixels keep their drawn colour.
      if (!isBackground) {
        QCOMPARE(masked.pixel(x, y), drawn.pixel(x, y));
        ++opaque;
      }
    }
  QVERIFY(opaque > 0);
  QVERIFY(!GlyphIcon(name.constData()).isNull());

  // On a light ground the glyph is as drawn; on a dark one the edge of its
  // shape, every opaque pixel next to ground inside the glyph's square (a
  // ring cannot go past it), stands out from that ground by 3:1 at least,
  // the least for a graphic to be seen.
  const QImage onLight = GlyphIcon(name.constData(), QColor(240, 240, 240)).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(onLight, masked);
  const QColor dark(0x2b, 0x2b, 0x2b);
  const QImage onDark = GlyphIcon(name.constData(), dark).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
  const auto ground = [&onDark](int x, int y) {
    return x >= 0 && y >= 0 && x < 16 && y < 16 && qAlpha(onDark.pixel(x, y)) == 0;
  };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (ground(x, y)) continue;
      if (!ground(x - 1, y) && !ground(x + 1, y) && !ground(x, y - 1) && !ground(x, y + 1)) continue;
      const double ratio = Contrast(onDark.pixelColor(x, y), dark);
      QVERIFY2(ratio >= 3, qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(ratio)));
    }
}

void GlyphsTest::missingGlyphIsNull() {
  QTest::ignoreMessage(QtWarningMsg, "LoadGlyph: no glyph resource \":/Pic_None\"");
  QVERIFY(LoadGlyph("Pic_None").isNull());
  QTest::ignoreMessage(QtWarningMsg, "LoadGlyph: no glyph resource \":/Pic_None\"");
  QVERIFY(GlyphIcon("Pic_None").isNull());
}

QTEST_MAIN(GlyphsTest)
#include "glyphs_test.moc"
