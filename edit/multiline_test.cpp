/*
 * Table-driven checks of the line-break conversions between the table's CR LF text and the memo's
 * LF text. The same rows feed both the normalizing test and the memo test, and a round trip checks
 * that memo text comes back as the same bytes.
 */
#include <QTest>

#include "edit/multiline.h"

class MultilineTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void normalize_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no breaks") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("CR LF stays") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    // The LF has no CR before it and the CR is followed by b, so each is lone and each becomes its
    // own CR LF.
    QTest::newRow("LF CR is two") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    // The first CR is followed by another CR rather than an LF, so it is lone and becomes CR LF;
    // the CR LF after it stays.
    QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("trailing") << QByteArray("a\n") << QByteArray("a\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
  }
  void normalize() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(NormalizeLineBreaks(text), expected);
  }

  // The memo holds each line break of the normalized text as one LF.
  void memoText_data() { normalize_data(); }
  void memoText() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // The expected value is the normalize row with each CR LF turned into LF, so the memo text
    // must match normalizing followed by that collapse. Every row is ASCII, so reading it as
    // Latin-1 is exact.
    QCOMPARE(MemoTextFromAnsi(text), QString::fromLatin1(expected).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  }

  void memoRoundTrip() {
    // Fifteen bytes with an explicit length, including two breaks in a row and a trailing one; the
    // round trip must give back every byte.
    const AnsiString text("\xCA\xF0\xFB\xF1\xE0\r\n\r\nline\r\n", 15);
    const QString memo = MemoTextFromAnsi(text);
    QCOMPARE(memo, QStringLiteral("Крыса\n\nline\n"));
    QCOMPARE(AnsiFromMemoText(memo), text);
    QCOMPARE(MemoTextFromAnsi("a\rb\nc"), QStringLiteral("a\nb\nc"));
    QCOMPARE(AnsiFromMemoText(QStringLiteral("a\u2029b\u2028c")), AnsiString("a\r\nb\r\nc"));
    QCOMPARE(AnsiFromMemoText(QStringLiteral("日本")), AnsiString("??"));
  }
};

QTEST_GUILESS_MAIN(MultilineTest)
#include "multiline_test.moc"
