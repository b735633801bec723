/*
 * Qt Test cases for the glossary code: EnglishStem, the term search TermGlossary::Matches, the
 * Russian plural helpers, how entries are filtered and merged, and the term file reader and
 * writer. Sample builds one fixed glossary. In the match rows, each TermMatch gives the character
 * offset, the length and the entry's index in Sample, so the indices in Sample's trailing comments
 * are the ones the expectations use. Each *_data slot fills a table, and the slot of the same name
 * without the suffix fetches one row at a time.
 */
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "spell/term_file.h"
#include "spell/terms.h"

// Lets QTest::addColumn and QFETCH carry a list of TermMatch as a table cell.
Q_DECLARE_METATYPE(QList<TermMatch>)

namespace {

// The glossary that every match, entry and merge case works on. A new Sample is built for each
// use, so no state passes between rows.
TermGlossary Sample() {
  // Entries are keyed by stem. "trappers" stems to "trapper", like "Trapper", so it is dropped.
  // That leaves "city" at index 5, and Entries() holds 6 of the 7 rows.
  return TermGlossary({
      {QStringLiteral("Trapper"), QStringLiteral("Зверобой"), QStringLiteral("гильдия")},  // 0
      {QStringLiteral("dark elf"), QStringLiteral("тёмный эльф"), QString()},              // 1
      {QStringLiteral("elf"), QStringLiteral("эльф"), QString()},                          // 2
      {QStringLiteral("knife"), QStringLiteral("нож"), QString()},                         // 3
      {QStringLiteral("Drakalor Chain"), QStringLiteral("Цепь Дракалор"), QString()},      // 4
      {QStringLiteral("trappers"), QStringLiteral("другое"), QString()},                   // same key as 0: left out
      {QStringLiteral("city"), QStringLiteral("город"), QString()},                        // 5
  });
}

}  // namespace

class TermsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The stem is lowercased, loses a possessive ending with either apostrophe, turns -ies into y
  // and -ves into f, and drops -es after x. "knife" and "knives" share "knif". "glass", "status"
  // and "gas" stay whole.
  void stems_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("stem");
    // Each English word also serves as the row's name.
    for (const auto& [word, stem] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Trappers", "trapper"}, {"trapper's", "trapper"}, {"Trapper’s", "trapper"}, {"cities", "city"},
             {"elves", "elf"}, {"knives", "knif"}, {"knife", "knif"}, {"boxes", "box"}, {"mages", "mag"},
             {"glass", "glass"}, {"status", "status"}, {"gas", "gas"}, {"ORCS", "orc"}})
      QTest::newRow(word) << QString::fromUtf8(word) << QString::fromUtf8(stem);
  }
  void stems() {
    QFETCH(QString, word);
    QFETCH(QString, stem);
    QCOMPARE(EnglishStem(word), stem);
  }

  // Worked offsets for the first row: in "The TRAPPERS and a trapper's knife.", "TRAPPERS" starts
  // at 4 with length 8, "trapper's" at 19 with length 9, and "knife" at 29 with length 5, which is
  // entry 3.
  void matches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<GlossaryMatch>>("names");
    QTest::addColumn<QList<TermMatch>>("expected");
    const QList<GlossaryMatch> none;
    QTest::newRow("stem and case") << QStringLiteral("The TRAPPERS and a trapper's knife.") << none
                                   << QList<TermMatch>{{4, 8, 0}, {19, 9, 0}, {29, 5, 3}};
    // "Dark elves" (0, length 10) matches the two-word entry 1 as one hit, rather than its "elf"
    // matching entry 2. The lone "elf" at 15 is entry 2.
    QTest::newRow("several words before one") << QStringLiteral("Dark elves, an elf.") << none
                                              << QList<TermMatch>{{0, 10, 1}, {15, 3, 2}};
    // "Drakalor\nchains" is 8 + 1 + 6 = 15 characters from offset 4, and the plural "chains" still
    // matches. "dark-elf" starts at 4 + 15 + 2 = 21.
    QTest::newRow("words parted by a line break or a hyphen")
        << QStringLiteral("the Drakalor\nchains, dark-elf") << none << QList<TermMatch>{{4, 15, 4}, {21, 8, 1}};
    // A comma between the words stops the phrase, so only "elf" at 6 matches.
    QTest::newRow("not parted by a comma") << QStringLiteral("dark, elf") << none << QList<TermMatch>{{6, 3, 2}};
    // Each term appears only as the start of a longer word, so nothing matches.
    QTest::newRow("not inside words") << QStringLiteral("elfin trapperling cityscape") << none << QList<TermMatch>{};
    // The given name span covers offsets 2 to 9 ("dark elf"), so no term is reported there. Only
    // the second "elf" at 18 remains.
    QTest::newRow("a monster's name wins")
        << QStringLiteral("a dark elf and an elf") << QList<GlossaryMatch>{{2, 8, 0}} << QList<TermMatch>{{18, 3, 2}};
    QTest::newRow("cities") << QStringLiteral("Cities burn") << none << QList<TermMatch>{{0, 6, 5}};
  }
  void matches() {
    QFETCH(QString, text);
    QFETCH(QList<GlossaryMatch>, names);
    QFETCH(QList<TermMatch>, expected);
    QCOMPARE(Sample().Matches(text, names), expected);
  }

  void pluralForms_data() {
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QStringList>("singular");
    QTest::addColumn<QStringList>("cases");
    // The case list is the genitive, dative, instrumental and prepositional plural, in that order.
    QTest::newRow("-ои") << QStringLiteral("Зверобои") << QStringList{QStringLiteral("Зверобой")}
                         << QStringList{QStringLiteral("Зверобоев"), QStringLiteral("Зверобоям"),
                                        QStringLiteral("Зверобоями"), QStringLiteral("Зверобоях")};
    // "охотники" gives two singular candidates, in this order: the bare stem and the stem plus
    // "а".
    QTest::newRow("-ки") << QStringLiteral("охотники")
                         << QStringList{QStringLiteral("охотник"), QStringLiteral("охотника")}
                         << QStringList{QStringLiteral("охотников"), QStringLiteral("охотникам"),
                                        QStringLiteral("охотниками"), QStringLiteral("охотниках")};
    QTest::newRow("-ы in capitals") << QStringLiteral("ГОБЛИНЫ")
                                    << QStringList{QStringLiteral("ГОБЛИН"), QStringLiteral("ГОБЛИНА")}
                                    << QStringList{QStringLiteral("ГОБЛИНОВ"), QStringLiteral("ГОБЛИНАМ"),
                                                   QStringLiteral("ГОБЛИНАМИ"), QStringLiteral("ГОБЛИНАХ")};
    QTest::newRow("not a plural") << QStringLiteral("Зверобой") << QStringList{} << QStringList{};
  }
  void pluralForms() {
    QFETCH(QString, plural);
    QFETCH(QStringList, singular);
    QFETCH(QStringList, cases);
    // Candidates keep the letter case of the input ("ГОБЛИНЫ" gives "ГОБЛИН"). A word not in a
    // plural form gives empty lists from both functions.
    QCOMPARE(SingularCandidates(plural), singular);
    QCOMPARE(PluralFormsByEnding(plural), cases);
  }

  void faultyEntriesLeftOut() {
    // Dropped here are a tab inside a term, a term of digits only, and an empty Russian side.
    // Spaces at the edges of both sides are trimmed.
    const TermGlossary g({{QStringLiteral("a\tb"), QStringLiteral("б"), QString()},
                          {QStringLiteral("123"), QStringLiteral("сто"), QString()},
                          {QStringLiteral("ok"), QString(), QString()},
                          {QStringLiteral("  spaced  "), QStringLiteral(" пробел "), QString()}});
    QCOMPARE(g.Entries(), (QList<TermEntry>{{QStringLiteral("spaced"), QStringLiteral("пробел"), QString()}}));
    // Seven rows in Sample, minus the one that repeats a stem.
    QCOMPARE(Sample().Entries().size(), 6);
  }

  void fileRoundTrip() {
    QTemporaryDir dir;
    // Only the prefix of the result is checked: a "terms-" file in the data folder given as the
    // first argument.
    const QString path = TermFilePath(dir.path() + QStringLiteral("/data"), dir.path());
    QVERIFY(path.startsWith(dir.path() + QStringLiteral("/data/terms-")));
    QList<TermEntry> entries;
    QString error;
    // A file that does not exist yet reads as success with no entries.
    QVERIFY(ReadTermFile(path, entries, error));  // missing: empty
    QVERIFY(entries.isEmpty());
    const QList<TermEntry> written = Sample().Entries();
    QVERIFY2(WriteTermFile(path, written, error), qPrintable(error));
    QVERIFY(ReadTermFile(path, entries, error));
    QCOMPARE(entries, written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header line comes first, then one entry per line with tab-separated fields. An empty
    // third field is left out entirely ("dark elf\tтёмный эльф\n").
    QVERIFY(file.readAll().startsWith("kmd-terms 1\nTrapper\tЗверобой\tгильдия\ndark elf\tтёмный эльф\nelf\t"));
    // What the reader would refuse is never written; the old file stays.
    QVERIFY(!WriteTermFile(path, written + QList<TermEntry>{{QStringLiteral("Trappers"), QStringLiteral("x"), {}}}, error));
    QVERIFY(error.contains(QStringLiteral("повторяется")));
    QVERIFY(ReadTermFile(path, entries, error));
    QCOMPARE(entries, written);
  }

  // error is the prefix the message must start with. On failure entries must come back empty, so
  // count is 0 in every failing row.
  void fileReadStrictly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");  // empty: read
    QTest::addColumn<int>("count");
    // Line ends may be CR LF, the last line may have no line end, and a third field is optional.
    QTest::newRow("hand edit: CR LF, last line unended") << QByteArray("kmd-terms 1\r\nelf\tэльф\r\norc\tорк\tзаметка")
                                                       << QString() << 2;
    QTest::newRow("header only") << QByteArray("kmd-terms 1\n") << QString() << 0;
    // An empty file has no header, so it is refused the same way as a header with version 2.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("не глоссарий этой версии") << 0;
    QTest::newRow("another format") << QByteArray("kmd-terms 2\n") << QStringLiteral("не глоссарий этой версии") << 0;
    QTest::newRow("one field") << QByteArray("kmd-terms 1\nelf\n") << QStringLiteral("строка 2: нужно два или три поля")
                               << 0;
    QTest::newRow("four fields") << QByteArray("kmd-terms 1\nelf\tэльф\ta\tb\n")
                                 << QStringLiteral("строка 2: нужно два или три поля") << 0;
    QTest::newRow("an empty line") << QByteArray("kmd-terms 1\nelf\tэльф\n\n") << QStringLiteral("строка 3:") << 0;
    QTest::newRow("no Russian") << QByteArray("kmd-terms 1\nelf\t\n") << QStringLiteral("строка 2: нет русского") << 0;
    QTest::newRow("a repeat by stem") << QByteArray("kmd-terms 1\nelf\tэльф\nElves\tэльфы\n")
                                      << QStringLiteral("строка 3: термин «Elves» повторяется") << 0;
    QTest::newRow("edge space") << QByteArray("kmd-terms 1\nelf \tэльф\n") << QStringLiteral("строка 2: пробел") << 0;
    QTest::newRow("not UTF-8") << QByteArray("kmd-terms 1\nelf\t\xFD\xEB\xF4\n") << QStringLiteral("не текст UTF-8") << 0;
    // A control character inside a field is reported with the same message as a tab.
    QTest::newRow("control character") << QByteArray("kmd-terms 1\nelf\tэ\x01льф\n") << QStringLiteral("строка 2: табуляция")
                                       << 0;
    // The header plus TermFileMaxBytes more bytes goes past the limit.
    QTest::newRow("too big") << QByteArray("kmd-terms 1\n") + QByteArray(TermFileMaxBytes, 'x')
                             << QStringLiteral("файл больше 4 МиБ") << 0;
  }
  void fileReadStrictly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, count);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QList<TermEntry> entries;
    QString why;
    QCOMPARE(ReadTermFile(buffer, entries, why), error.isEmpty());
    // An empty expected prefix matches any message, so rows that read successfully are checked
    // only through the return value and the count.
    QVERIFY2(why.startsWith(error), qPrintable(why));
    QCOMPARE(entries.size(), count);
  }

  // The reader must refuse a named pipe as "not a regular file" instead of opening it.
  void fifoNotOpened() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo"));
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0);
    QList<TermEntry> entries;
    QString error;
    QVERIFY(!ReadTermFile(path, entries, error));
    QCOMPARE(error, QStringLiteral("это не обычный файл"));
  }

  void merge() {
    // Starts at -1 so the test can tell that MergeTerms set the value.
    int replaced = -1;
    // "trappers" has the same stem as entry 0, so its Russian replaces that entry in place.
    // "spell" is new and is added at the end, giving 6 + 1 = 7 entries with one replacement.
    const QList<TermEntry> merged =
        MergeTerms(Sample().Entries(), {{QStringLiteral("trappers"), QStringLiteral("Ловцы"), {}},
                                        {QStringLiteral("spell"), QStringLiteral("заклинание"), {}}},
                   &replaced);
    QCOMPARE(replaced, 1);
    QCOMPARE(merged.size(), 7);
    QCOMPARE(merged[0].russian, QStringLiteral("Ловцы"));
    QCOMPARE(merged.back().english, QStringLiteral("spell"));
  }
};

// No GUI is needed. The moc include is required because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TermsTest)
#include "terms_test.moc"
