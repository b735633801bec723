#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "platform/ansi_case.h"
#include "platform/code_page.h"
#include "tests/support/charmap.h"

namespace {

// A stand-in must be something a person can see: printable ASCII or any
// byte of the upper half (all of them are letters or signs in both pages).
bool Visible(int byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0x80; }

}  // namespace

class CodePageTest : public QObject {
  Q_OBJECT

  QMap<int, char32_t> ansi_, oem_;
  QMap<char32_t, int> ansiByUnicode_, oemByUnicode_;

 private Q_SLOTS:
  void initTestCase() {
    ansi_ = ReadCharmap(QStringLiteral("CP1251"));
    oem_ = ReadCharmap(QStringLiteral("IBM866"));
    QCOMPARE(oem_.size(), 256);
    QCOMPARE(ansi_.size(), 255);  // 0x98 is undefined
    for (auto it = ansi_.cbegin(); it != ansi_.cend(); ++it) ansiByUnicode_.insert(it.value(), it.key());
    for (auto it = oem_.cbegin(); it != oem_.cend(); ++it) oemByUnicode_.insert(it.value(), it.key());
  }

  void ansiToUnicodeMatchesCharmap() {
    for (int b = 0; b < 256; ++b) {
      const QString u = AnsiToUnicode(AnsiString(1, char(b)));
      QCOMPARE(u.size(), 1);
      if (ansi_.contains(b))
        QCOMPARE(char32_t(u[0].unicode()), ansi_[b]);
      else
        QCOMPARE(u, QStringLiteral("?"));
    }
  }

  void unicodeToAnsiIsTheInverse() {
    for (auto it = ansi_.cbegin(); it != ansi_.cend(); ++it)
      QCOMPARE(int(uchar(UnicodeToAnsi(QString(QChar(char16_t(it.value()))))[0])), it.key());
    QCOMPARE(UnicodeToAnsi(QStringLiteral("a\u2500b\u4e2d")), AnsiString("a?b?"));
    QCOMPARE(UnicodeToAnsi(QString::fromUcs4(U"x\U0001F600y")), AnsiString("x?y"));
    QCOMPARE(UnicodeToAnsi(QString(QChar(0xD800))), AnsiString("?"));  // lone surrogate
    // A typed U+0000 would end the stored text: it is one more character
    // the page lacks. Elsewhere it stays, for the caller to refuse.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("Жb\u4e2d");
    QCOMPARE(TypedUnicodeToAnsi(nul), AnsiString("a?\xC6" "b?"));
    QCOMPARE(UnicodeToAnsi(nul), AnsiString("a\0\xC6" "b?", 5));
  }

  // Every OEM byte whose character code page 1251 has arrives as that
  // character; every other one as a visible stand-in. And the same the
  // other way round.
  void oemAnsiConversionMatchesCharmaps_data() {
    QTest::addColumn<bool>("oemToAnsi");
    QTest::newRow("OEM to ANSI") << true;
    QTest::newRow("ANSI to OEM") << false;
  }
  void oemAnsiConversionMatchesCharmaps() {
    QFETCH(bool, oemToAnsi);
    const auto& from = oemToAnsi ? oem_ : ansi_;
    const auto& to = oemToAnsi ? ansiByUnicode_ : oemByUnicode_;
    char buf[256];
    for (int b = 0; b < 256; ++b) buf[b] = char(b);
    oemToAnsi ? OemToAnsiBuff(buf, 256) : AnsiToOemBuff(buf, 256);
    int standIns = 0;
    for (int b = 0; b < 256; ++b) {
      const int got = uchar(buf[b]);
      QCOMPARE(got, int(uchar(oemToAnsi ? OemToAnsiChar(char(b)) : AnsiToOemChar(char(b)))));
      if (from.contains(b) && to.contains(from[b])) {
        QVERIFY2(got == to[from[b]], qPrintable(QString::number(b, 16)));
      } else {
        ++standIns;
        QVERIFY2(Visible(got), qPrintable(QString::number(b, 16)));
      }
    }
    // 866 has 48 box/shade/block characters and ∙ √ ■ that 1251 lacks;
    // 1251 has 50 characters 866 lacks, plus the undefined 0x98.
    QCOMPARE(standIns, 51);
  }

  void standInsLookAlike_data() {
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("guillemets") << QStringLiteral("«»") << QStringLiteral("<>");
    QTest::newRow("dashes") << QStringLiteral("–—") << QStringLiteral("--");
    QTest::newRow("quotes") << QStringLiteral("„“”") << QStringLiteral("\"\"\"");
    QTest::newRow("Ukrainian") << QStringLiteral("Іі") << QStringLiteral("Ii");
    QTest::newRow("Serbian") << QStringLiteral("ЉЊЏ") << QStringLiteral("ЛНЦ");
  }
  void standInsLookAlike() {
    QFETCH(QString, unicode);
    QFETCH(QString, expected);
    AnsiString text = UnicodeToAnsi(unicode);
    AnsiToOemBuff(text.data(), text.size());
    OemToAnsiBuff(text.data(), text.size());
    QCOMPARE(AnsiToUnicode(text), expected);
  }

  // A text loaded once and saved again keeps its characters: every stand-in
  // comes back as itself from the other page.
  void standInsAreStableAfterOneTrip() {
    for (int b = 0; b < 256; ++b) {
      const char ansi = OemToAnsiChar(char(b));
      QCOMPARE(int(uchar(OemToAnsiChar(AnsiToOemChar(ansi)))), int(uchar(ansi)));
      const char oem = AnsiToOemChar(char(b));
      QCOMPARE(int(uchar(AnsiToOemChar(OemToAnsiChar(oem)))), int(uchar(oem)));
    }
  }

  void boxDrawingBecomesLines() {
    AnsiString box("\xC9\xCD\xBB\xBA\xB3\xC4\xC5", 7);  // ╔═╗║│─┼ in 866
    OemToAnsiBuff(box.data(), box.size());
    QCOMPARE(box, AnsiString("+-+||-+"));
  }

  void cyrillicRoundTrips() {
    const QString all = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    AnsiString text = UnicodeToAnsi(all);
    AnsiString oem = text;
    AnsiToOemBuff(oem.data(), oem.size());
    QVERIFY(oem != text);
    OemToAnsiBuff(oem.data(), oem.size());
    QCOMPARE(AnsiToUnicode(oem), all);
  }

  // Long buffers are converted in blocks; a block of letters, one with a
  // single other byte at any place, and the tail after the last block must
  // all give what the byte-by-byte table gives, with or without a mask.
  void longBuffersMatchTheTable_data() {
    QTest::addColumn<bool>("oemToAnsi");
    QTest::addColumn<int>("mask");
    QTest::newRow("OEM to ANSI") << true << 0;
    QTest::newRow("OEM to ANSI, masked") << true << 0xA5;
    QTest::newRow("ANSI to OEM") << false << 0;
    QTest::newRow("ANSI to OEM, masked") << false << 0xA5;
  }
  void longBuffersMatchTheTable() {
    QFETCH(bool, oemToAnsi);
    QFETCH(int, mask);
    AnsiString letters = UnicodeToAnsi(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. "));
    if (oemToAnsi) AnsiToOemBuff(letters.data(), letters.size());
    QByteArray text;
    while (text.size() < 200) text += letters;
    for (int odd : {0x00, 0x80, 0xA8, 0xB0, 0xB8, 0xBF, 0xDF, 0xF0, 0xFF}) {
      for (int at = 0; at < 70; ++at) {
        QByteArray from = text;
        from[at] = char(odd);
        if (oemToAnsi) {
          for (char& c : from) c = char(c ^ mask);
        }
        for (int length : {at + 1, 64, 95, 200}) {
          QByteArray to(length, '\x01');
          oemToAnsi ? OemToAnsiCopy(from.constData(), to.data(), length, std::uint8_t(mask))
                    : AnsiToOemCopy(from.constData(), to.data(), length, std::uint8_t(mask));
          for (int i = 0; i < length; ++i) {
            const char expected = oemToAnsi ? OemToAnsiChar(char(from[i] ^ mask)) : char(AnsiToOemChar(from[i]) ^ mask);
            QVERIFY2(to[i] == expected,
                     qPrintable(QStringLiteral("byte %1 of %2, odd byte at %3").arg(i).arg(length).arg(at)));
          }
        }
      }
    }
  }

  // The whole-text conversion gives what the one-byte conversion gives,
  // over random bytes (any byte of either page, the key among them) and over
  // letters with one odd byte, at every length and offset around its block
  // size, and finds a text's end where the byte-by-byte walk does.
  void textConversionMatchesTheTable() {
    const std::uint8_t key = 0xA5;
    // The reference, from the one-byte conversion.
    auto expectedText = [&](const QByteArray& from, qsizetype n) {
      QByteArray out;
      for (qsizetype i = 0; i < n && std::uint8_t(from[i] ^ key) != 0; ++i) out += OemToAnsiChar(char(from[i] ^ key));
      return out;
    };
    // Empty when the conversion agrees, else what went wrong.
    auto mismatch = [&](const QByteArray& from, qsizetype offset, qsizetype n) -> QString {
      // Offset into the source and the target, so that unaligned loads and
      // stores are met; the target's bytes past the text must stay as they are.
      QByteArray to(offset + n + 40, '\x01');
      const qsizetype length = OemToAnsiText(from.constData() + offset, to.data() + offset, n, key);
      const QByteArray expected = expectedText(from.mid(offset), n);
      if (length != expected.size() || to.mid(offset, length) != expected) return QStringLiteral("text");
      if (to.mid(offset + length).count('\x01') != to.size() - offset - length) return QStringLiteral("past the end");
      QByteArray copy(n, '\x01');
      OemToAnsiCopy(from.constData() + offset, copy.data(), n, key);
      for (qsizetype i = 0; i < n; ++i)
        if (copy[i] != OemToAnsiChar(char(from[offset + i] ^ key))) return QStringLiteral("copy, byte %1").arg(i);
      // In place, as the device reader converts.
      QByteArray inPlace = from.mid(offset, n);
      const qsizetype inPlaceLength = OemToAnsiText(inPlace.constData(), inPlace.data(), n, key);
      if (inPlaceLength != expected.size() || inPlace.left(inPlaceLength) != expected) return QStringLiteral("in place");
      return {};
    };
    auto check = [&](const QByteArray& from, qsizetype offset, qsizetype n, const char* what) {
      const QString wrong = mismatch(from, offset, n);
      if (!wrong.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1: %2 bytes at %3: %4 (%5)")
                             .arg(QLatin1String(what)).arg(n).arg(offset).arg(wrong, QString::fromLatin1(from.toHex()))));
    };
    QRandomGenerator random(26);
    for (int round = 0; round < 300; ++round) {
      QByteArray from(200, Qt::Uninitialized);
      // Rounds of every byte, and rounds where the key is rare, so that
      // texts run long before they end.
      for (char& c : from) {
        c = char(random.bounded(256));
        if (round % 2 && std::uint8_t(c) == key) c = char(key ^ 0x01);
      }
      if (round % 2 && random.bounded(2)) from[random.bounded(200)] = char(key);
      check(from, random.bounded(8), random.bounded(150), "random");
      if (QTest::currentTestFailed()) return;
    }
    // Scrambled Russian letters, and ASCII (whose blocks are copied without
    // a look-up), with one byte of every kind put at every place in the
    // first blocks.
    for (const QString& sentence : {QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. "),
                                    QStringLiteral("The quick brown fox jumps over the lazy dog. ")}) {
      QByteArray letters = UnicodeToAnsi(sentence);
      AnsiToOemBuff(letters.data(), letters.size());
      QByteArray text;
      while (text.size() < 160) text += letters;
      for (char& c : text) c = char(c ^ key);
      for (int odd : {0x00, 0x7F, 0x80, 0xAF, 0xB0, 0xDF, 0xE0, 0xEF, 0xF0, 0xF1, 0xFF, int(key)}) {
        for (int at = 0; at < 70; ++at) {
          QByteArray from = text;
          from[at] = char(odd ^ key);
          for (qsizetype n : {qsizetype(0), qsizetype(at), qsizetype(at + 1), qsizetype(31), qsizetype(32),
                              qsizetype(33), qsizetype(64), qsizetype(95), qsizetype(128)})
            check(from, 0, n, "letters");
          check(from, 3, 100, "letters, unaligned");
          if (QTest::currentTestFailed()) return;
        }
      }
    }
  }

  void lowerCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latin") << QStringLiteral("Cave GOBLIN 42") << QStringLiteral("cave goblin 42");
    QTest::newRow("russian") << QStringLiteral("ПЕЩЕРНЫЙ Гоблин") << QStringLiteral("пещерный гоблин");
    QTest::newRow("yo") << QStringLiteral("ЁЖИК") << QStringLiteral("ёжик");
    QTest::newRow("other cyrillic") << QStringLiteral("ЂЃЉЊЌЋЏЎЈҐЄЇІЅ") << QStringLiteral("ђѓљњќћџўјґєїіѕ");
    QTest::newRow("signs stay") << QStringLiteral("«№» —") << QStringLiteral("«№» —");
  }
  void lowerCase() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(AnsiToUnicode(AnsiLowerCase(UnicodeToAnsi(text))), expected);
  }

  // Lower-casing agrees with Unicode's own for every byte that is a letter.
  void lowerCaseAgreesWithUnicode() {
    for (int b = 0; b < 256; ++b) {
      const AnsiString one(1, char(b));
      const QString expected = AnsiToUnicode(one).toLower();
      QCOMPARE(AnsiToUnicode(AnsiLowerCase(one)), expected);
    }
  }

  void upperCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latin") << QStringLiteral("Cave goblin 42") << QStringLiteral("CAVE GOBLIN 42");
    QTest::newRow("russian") << QStringLiteral("пещерный Гоблин") << QStringLiteral("ПЕЩЕРНЫЙ ГОБЛИН");
    QTest::newRow("yo") << QStringLiteral("ёжик") << QStringLiteral("ЁЖИК");
    QTest::newRow("other cyrillic") << QStringLiteral("ђѓљњќћџўјґєїіѕ") << QStringLiteral("ЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
    QTest::newRow("micro sign has no capital here") << QStringLiteral("µ«№» —") << QStringLiteral("µ«№» —");
  }
  void upperCase() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(AnsiToUnicode(AnsiUpperCase(UnicodeToAnsi(text))), expected);
  }

  // Upper-casing agrees with Unicode's own for every byte whose capital the
  // page holds, and leaves the others; the two tables undo each other on
  // every letter that has both cases.
  void upperCaseAgreesWithUnicode() {
    for (int b = 0; b < 256; ++b) {
      const AnsiString one(1, char(b));
      const QString unicode = AnsiToUnicode(one);
      const QString upper = unicode.toUpper();
      const QString expected = AnsiToUnicode(UnicodeToAnsi(upper)) == upper ? upper : unicode;
      QCOMPARE(AnsiToUnicode(AnsiUpperCase(one)), expected);
      const std::uint8_t up = AnsiUpperBytes()[b];
      QCOMPARE(up, std::uint8_t(AnsiUpperCase(one)[0]));
      if (up != b) QCOMPARE(int(AnsiLowerBytes()[up]), b);
    }
  }

  // The search's folding: case and ё/е as asked, every other byte itself.
  void foldBytes() {
    const auto byte = [](const char16_t* c) { return std::uint8_t(UnicodeToAnsi(QString::fromUtf16(c))[0]); };
    const std::uint8_t yo = byte(u"ё"), capitalYo = byte(u"Ё"), e = byte(u"е"), capitalE = byte(u"Е");
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t lower = AnsiLowerBytes()[b];
      QCOMPARE(AnsiFoldBytes(false, false)[b], lower);
      QCOMPARE(int(AnsiFoldBytes(true, false)[b]), b);
      QCOMPARE(AnsiFoldBytes(false, true)[b], lower == yo ? e : lower);
      QCOMPARE(int(AnsiFoldBytes(true, true)[b]), b == yo ? e : b == capitalYo ? capitalE : b);
    }
  }

  // Word bytes: Latin and Cyrillic letters and digits, every byte looked at.
  void wordBytes() {
    for (int b = 0; b < 256; ++b) {
      const QChar c = AnsiToUnicode(AnsiString(1, char(b))).at(0);
      const bool expected = (c.isLetter() && (c.unicode() < 0x80 || c.script() == QChar::Script_Cyrillic)) ||
                            (c >= u'0' && c <= u'9');
      QVERIFY2(IsAnsiWordByte(std::uint8_t(b)) == expected, qPrintable(QString::number(b, 16)));
    }
    QVERIFY(!IsAnsiWordByte(std::uint8_t(UnicodeToAnsi(QStringLiteral("µ"))[0])));
  }
};

QTEST_GUILESS_MAIN(CodePageTest)
#include "code_page_test.moc"
