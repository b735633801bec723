#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "file/file_form.h"
#include "platform/code_page.h"
#include "tests/support/charmap.h"

class FileFormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A character of code page 1251 comes back from the file exactly when
  // code page 866 has it too; one that does not comes back as something else
  // a reader can see.
  void everyAnsiCharacter() {
    const QMap<int, char32_t> ansi = ReadCharmap(QStringLiteral("CP1251"));
    const QMap<int, char32_t> oem = ReadCharmap(QStringLiteral("IBM866"));
    QCOMPARE(ansi.size(), 255);
    QCOMPARE(oem.size(), 256);
    const QList<char32_t> oemChars = oem.values();
    const QSet<char32_t> inOem(oemChars.cbegin(), oemChars.cend());
    int unheld = 0;
    for (char32_t u : ansi) {
      const QChar c16 = QChar(char16_t(u));
      QVERIFY2(FileHolds(c16) == inOem.contains(u), qPrintable(QString::number(u, 16)));
      if (!inOem.contains(u)) {
        ++unheld;
        QVERIFY(FileFormOf(c16).isPrint());
      }
    }
    // The typography and the letters of other Cyrillic languages.
    QVERIFY(unheld > 40);
  }

  // What the keyboard layouts give, the Russian one and the typographic one.
  // Every UTF-16 unit, the file's own way: written as one character, read
  // back (a surrogate alone is no character and comes back as "?").
  void everyUnitAsTheFileWouldHoldIt() {
    for (int u = 0; u < 65536; ++u) {
      const QChar c{char16_t(u)};
      const QChar expected = c.isSurrogate()
                                 ? QChar(u'?')
                                 : OemCharToUnicode(AnsiToOemChar(UnicodeToAnsi(QString(c)).at(0)));
      if (FileFormOf(c) != expected) QFAIL(qPrintable(QString::number(u, 16)));
    }
  }

  void keyboardCharacters_data() {
    QTest::addColumn<QString>("chars");
    QTest::addColumn<bool>("held");
    QString ascii;
    for (char16_t u = 0x20; u < 0x7F; ++u) ascii += QChar(u);
    QString cyrillic;
    for (char16_t u = 0x0410; u <= 0x044F; ++u) cyrillic += QChar(u);
    QTest::newRow("ASCII") << ascii << true;
    QTest::newRow("Russian letters") << cyrillic + QStringLiteral("Ёё") << true;
    QTest::newRow("Russian layout signs") << QStringLiteral("№\u00A0°·") << true;
    QTest::newRow("typography") << QStringLiteral("«»„“”‘’‚—–…") << false;
    QTest::newRow("signs") << QStringLiteral("×÷±≈≠≤≥→←↑↓‰€™©®§′″½¼¾¹²³\u00AD\u2009") << false;
    QTest::newRow("other Cyrillic") << QStringLiteral("іІґҐјЈђЂ") << false;
  }
  void keyboardCharacters() {
    QFETCH(QString, chars);
    QFETCH(bool, held);
    for (QChar c : chars) QVERIFY2(FileHolds(c) == held, qPrintable(QString(c)));
  }

  void replacements_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("quotes") << QStringLiteral("«ёж» „да“ “нет” ‘а’") << QStringLiteral("\"ёж\" \"да\" \"нет\" 'а'");
    QTest::newRow("dashes") << QStringLiteral("а — б – в") << QStringLiteral("а - б - в");
    QTest::newRow("ellipsis") << QStringLiteral("и…") << QStringLiteral("и...");
    QTest::newRow("soft hyphen") << QStringLiteral("пере\u00ADнос") << QStringLiteral("перенос");
    QTest::newRow("signs") << QStringLiteral("≤5 ™") << QStringLiteral("<=5 (TM)");
    QTest::newRow("surrogate pair") << QStringLiteral("a😀b") << QStringLiteral("a?b");
    QTest::newRow("held text stays") << QStringLiteral("Ёж № 5.") << QStringLiteral("Ёж № 5.");
    QTest::newRow("no entry: the file's own form") << QStringLiteral("і") << QStringLiteral("i");
  }
  void replacements() {
    QFETCH(QString, text);
    QFETCH(QString, replaced);
    QCOMPARE(WithReplacements(text), replaced);
  }

  // Whatever the character, its replacement is something the file holds.
  void everyReplacementIsHeld() {
    for (int u = 0; u < 0x10000; ++u) {
      if (QChar::isSurrogate(char32_t(u))) continue;
      for (QChar r : ReplacementOf(QChar(char16_t(u))))
        QVERIFY2(FileHolds(r), qPrintable(QString::number(u, 16)));
    }
  }

  void counting() {
    QCOMPARE(UnheldCount(QStringLiteral("«а» — 😀 б")), 4);
    QCOMPARE(UnheldCount(QStringLiteral("просто текст")), 0);
    QCOMPARE(FileFormOf(QChar(u'«')), QChar(u'<'));
    QCOMPARE(FileFormOf(QChar(u'→')), QChar(u'?'));
    QCOMPARE(FileFormOf(QChar(u'•')), QChar(u'■'));
  }
};

QTEST_GUILESS_MAIN(FileFormTest)
#include "file_form_test.moc"
