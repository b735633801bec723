#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtTest>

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
}

void GlyphsTest::missingGlyphIsNull() {
  QTest::ignoreMessage(QtWarningMsg, "LoadGlyph: no glyph resource \":/Pic_None\"");
  QVERIFY(LoadGlyph("Pic_None").isNull());
  QTest::ignoreMessage(QtWarningMsg, "LoadGlyph: no glyph resource \":/Pic_None\"");
  QVERIFY(GlyphIcon("Pic_None").isNull());
}

QTEST_MAIN(GlyphsTest)
#include "glyphs_test.moc"
