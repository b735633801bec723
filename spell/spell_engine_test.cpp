/*
 * Tests SpellEngine and the word splitting with Qt Test: data rows fix which spans of a text are
 * checked, and later slots cover the system Russian dictionary's verdicts, suggestions, names made
 * known with their case forms, and a small dictionary written to a temporary folder for loading,
 * failing to load and the personal word list on disk. The russian_ engine is loaded once in
 * initTestCase and shared by every slot, so the words added by earlier slots stay known in later
 * ones, and the slots run in the order they are declared. Slots that need the system dictionary
 * skip when the engine is off.
 */
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "spell/spell_engine.h"
#include "spell/text_words.h"
#include "spell/word_list.h"

// QList<WordSpan> must be a registered metatype to serve as a QTest::addColumn type and to be read
// back with QFETCH.
Q_DECLARE_METATYPE(QList<WordSpan>)

namespace {

// A QVERIFY failure here returns from this helper only; the calling test goes on, but it is
// already recorded as failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A dictionary of three words in folder, as language "ru_RU".
void WriteSmallDictionary(const QString& folder, const QByteArray& encoding = "UTF-8") {
  // The SET line takes the encoding argument, so offWithoutDictionary can name an encoding that
  // does not exist. TRY lists the letters tried when building suggestions.
  WriteFile(folder + QStringLiteral("/ru_RU.aff"), "SET " + encoding + "\nTRY кото\n");
  // The first line of the .dic is the word count, 3, followed by one word per line.
  WriteFile(folder + QStringLiteral("/ru_RU.dic"), "3\nи\nёж\nкот\n");
}

}  // namespace

class SpellEngineTest : public QObject {
  Q_OBJECT

  SpellEngine russian_;

 private Q_SLOTS:
  void initTestCase() {
    // Test mode moves QStandardPaths to test locations before any path is resolved, so the user's
    // real data folders are never touched.
    QStandardPaths::setTestModeEnabled(true);
    // The result is not checked here: each slot that needs the dictionary asks IsOn and skips when
    // it is off.
    russian_.LoadDictionary();
  }

  void words_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<WordSpan>>("words");
    // Spans are {start, length}: "Ёж" is {0, 2}, and after ", " at 2 and 3 comes "кот" at {4, 3}.
    QTest::newRow("plain") << QStringLiteral("Ёж, кот.") << QList<WordSpan>{{0, 2}, {4, 3}};
    // Inner hyphens join "кто-нибудь" (10 characters); the hyphens around "да" are left out, so it
    // starts at 12, after the space at 10 and the hyphen at 11.
    QTest::newRow("hyphen joins") << QStringLiteral("кто-нибудь -да- нет") << QList<WordSpan>{{0, 10}, {12, 2}, {16, 3}};
    QTest::newRow("Latin left out") << QStringLiteral("ADOM и Kelva") << QList<WordSpan>{{5, 1}};
    // A Latin o inside Cyrillic still yields one checked span, so the word can be flagged (see the
    // "Latin o inside" row below).
    QTest::newRow("mixed script checked") << QStringLiteral("кoт") << QList<WordSpan>{{0, 3}};
    // Words touching a digit are skipped; only "сорок" is checked, starting at 12.
    QTest::newRow("touching digits") << QStringLiteral("5-й 2го ой3 сорок") << QList<WordSpan>{{12, 5}};
    QTest::newRow("apostrophe inside") << QStringLiteral("д'Артаньян") << QList<WordSpan>{{0, 10}};
  }
  void words() {
    QFETCH(QString, text);
    QFETCH(QList<WordSpan>, words);
    QCOMPARE(CheckedWords(text), words);
    // Asking at the offset just past a word's last character, where a cursor stands after typing
    // it, must return that same span.
    for (const WordSpan& w : words) QCOMPARE(CheckedWordAt(text, w.start + w.length), w);
  }

  // The stock Russian dictionary, as the system has it.
  void russianDictionary_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::newRow("known") << QStringLiteral("чудовище") << true;
    QTest::newRow("capitalised") << QStringLiteral("Чудовище") << true;
    QTest::newRow("hyphenated") << QStringLiteral("кто-нибудь") << true;
    QTest::newRow("with ё") << QStringLiteral("ёж") << true;
    QTest::newRow("ё as е") << QStringLiteral("еж") << true;
    QTest::newRow("misspelt") << QStringLiteral("чудовеще") << false;
    QTest::newRow("doubled letter") << QStringLiteral("синийй") << false;
    QTest::newRow("Latin o inside") << QStringLiteral("кoт") << false;
  }
  void russianDictionary() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    QFETCH(QString, word);
    QFETCH(bool, right);
    QCOMPARE(russian_.IsCorrect(word), right);
    // The second call must give the same answer as the first, whether or not it comes from a
    // cache.
    QCOMPARE(russian_.IsCorrect(word), right);  // from the cache
  }

  void suggestions() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    const QStringList s = russian_.Suggestions(QStringLiteral("чудовеще"));
    QVERIFY(s.contains(QStringLiteral("чудовище")));
    QVERIFY(s.size() <= SpellEngine::MaxSuggestions);
    // Even a one-letter word, which has many near matches, gets no more than MaxSuggestions
    // suggestions.
    QVERIFY(russian_.Suggestions(QStringLiteral("а")).size() <= SpellEngine::MaxSuggestions);
  }

  void monsterNamesBecomeKnown() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    QVERIFY(!russian_.IsCorrect(QStringLiteral("Кельвокрыс")));
    QVERIFY(!russian_.IsCorrect(QStringLiteral("зубохвост")));
    // A two-word name makes each of its words known, and the empty string in the list must be
    // taken without upsetting the others.
    russian_.AddKnownWords({QStringLiteral("Кельвокрыс"), QStringLiteral("пещерный зубохвост"), QString()});
    QVERIFY(russian_.IsCorrect(QStringLiteral("Кельвокрыс")));
    QVERIFY(russian_.IsCorrect(QStringLiteral("зубохвост")));
    QVERIFY(russian_.IsCorrect(QStringLiteral("пещерный")));
  }

  // A name the dictionary lacks is right in its case forms too, declined
  // as a dictionary word of its ending; each word of a longer name alike.
  void monsterNamesInEveryCase_data() {
    // Each row gives a name, forms that must become correct once it is added, and forms of another
    // declension that must stay wrong.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QStringList>("wrong");
    QTest::newRow("masculine, capitalised")
        << QStringLiteral("Гоблин")
        << QStringList{"гоблина", "гоблин", "гоблину", "гоблином", "гоблине", "гоблины", "гоблинов", "Гоблина"}
        << QStringList{"гоблинщ", "гоблиной"};
    QTest::newRow("feminine in -а") << QStringLiteral("мракомора")
                                    << QStringList{"мракоморы", "мракоморе", "мракомору", "мракоморой", "мракоморам"}
                                    << QStringList{"мракоморов", "мракомором"};
    QTest::newRow("two words") << QStringLiteral("Болотный бехолдер")
                               << QStringList{"бехолдера", "бехолдерам", "Болотного", "болотным"}
                               << QStringList{"бехолдерой"};
    QTest::newRow("in -ь") << QStringLiteral("мракозверь") << QStringList{"мракозверя", "мракозверем"}
                           << QStringList{"мракозверью"};
  }
  void monsterNamesInEveryCase() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    QFETCH(QString, name);
    QFETCH(QStringList, right);
    QFETCH(QStringList, wrong);
    // Checking the first right form before adding shows that the pass comes from AddKnownWords. It
    // would also catch a name left known by an earlier row or slot on the shared engine.
    QVERIFY(!russian_.IsCorrect(right.first()));  // unknown before
    russian_.AddKnownWords({name});
    for (const QString& w : right) QVERIFY2(russian_.IsCorrect(w), qPrintable(w));
    for (const QString& w : wrong) QVERIFY2(!russian_.IsCorrect(w), qPrintable(w));
  }

  // The forms the glossary offers to insert: the name first, then each case
  // once, every word in agreement where the dictionary knows its forms.
  void caseFormsOfNames() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    russian_.AddKnownWords({QStringLiteral("Гоблин"), QStringLiteral("Болотный бехолдер")});
    // For a single noun the result is exact: the name, then each form once, ten strings in this
    // order.
    QCOMPARE(russian_.CaseForms(QStringLiteral("Гоблин")),
             (QStringList{"Гоблин", "Гоблина", "Гоблину", "Гоблином", "Гоблине", "Гоблины", "Гоблинов", "Гоблинам",
                          "Гоблинами", "Гоблинах"}));
    const QStringList two = russian_.CaseForms(QStringLiteral("Болотный бехолдер"));
    QCOMPARE(two.value(0), QStringLiteral("Болотный бехолдер"));
    // Only the presence of these agreeing forms is checked, not their place or the rest of the
    // list.
    for (const char* form : {"Болотного бехолдера", "Болотному бехолдеру", "Болотным бехолдером",
                             "Болотном бехолдере", "Болотные бехолдеры"})
      QVERIFY2(two.contains(QString::fromUtf8(form)), form);
    // The words after the first noun stay as they are.
    russian_.AddKnownWords({QStringLiteral("король гоблинов")});
    const QStringList king = russian_.CaseForms(QStringLiteral("король гоблинов"));
    // Only the first four forms are compared: "король" declines, while "гоблинов" after it stays
    // as it is.
    QCOMPARE(king.mid(0, 4), (QStringList{"король гоблинов", "короля гоблинов", "королю гоблинов", "королем гоблинов"}));
    // A word with no forms (not Russian) stays as it is in each.
    QCOMPARE(russian_.CaseForms(QStringLiteral("ADOM")), QStringList{QStringLiteral("ADOM")});
    // A fresh engine with no dictionary loaded gives back the name alone.
    QCOMPARE(SpellEngine().CaseForms(QStringLiteral("Гоблин")), QStringList{QStringLiteral("Гоблин")});
  }

  void dictionaryFromDicPath() {
    QTemporaryDir dir;
    WriteSmallDictionary(dir.path());
    // DICPATH points the dictionary search at the temporary folder. It is unset before the
    // QVERIFY, because a failed QVERIFY returns at once and would leave it set for later slots.
    qputenv("DICPATH", dir.path().toLocal8Bit());
    SpellEngine engine;
    const bool loaded = engine.LoadDictionary();
    qunsetenv("DICPATH");
    QVERIFY(loaded);
    // DictionaryPath reports the .dic file that was found through DICPATH.
    QCOMPARE(engine.DictionaryPath(), dir.filePath(QStringLiteral("ru_RU.dic")));
    QVERIFY(engine.IsCorrect(QStringLiteral("кот")));
    QVERIFY(!engine.IsCorrect(QStringLiteral("кит")));
    // "кит" differs from "кот" by one letter, and that letter is among those listed on the TRY
    // line.
    QVERIFY(engine.Suggestions(QStringLiteral("кит")).contains(QStringLiteral("кот")));
    // Ignore makes a word correct for this engine only; nothing here writes it to a file.
    engine.Ignore(QStringLiteral("кит"));
    QVERIFY(engine.IsCorrect(QStringLiteral("кит")));
  }

  // Without a usable dictionary the engine is off: nothing is wrong, nothing suggested.
  void offWithoutDictionary() {
    QTemporaryDir dir;
    WriteSmallDictionary(dir.path(), "X-NO-SUCH-ENCODING");
    // The first pair names files that do not exist; the second names real files whose encoding is
    // unknown. Both must fail.
    for (const auto& [aff, dic] : {std::pair{dir.filePath(QStringLiteral("none.aff")), dir.filePath(QStringLiteral("none.dic"))},
                                   std::pair{dir.filePath(QStringLiteral("ru_RU.aff")), dir.filePath(QStringLiteral("ru_RU.dic"))}}) {
      SpellEngine engine;
      QVERIFY(!engine.LoadDictionary(aff, dic));
      QVERIFY(!engine.IsOn());
      QVERIFY(!engine.Problem().isEmpty());
      // An engine that is off finds every word correct and suggests nothing.
      QVERIFY(engine.IsCorrect(QStringLiteral("ывапр")));
      QVERIFY(engine.Suggestions(QStringLiteral("ывапр")).isEmpty());
    }
    SpellEngine engine;
    // A language name with no dictionary behind it also fails, with a Problem text.
    QVERIFY(!engine.LoadDictionary(QStringLiteral("xx_NONE")));
    QVERIFY(!engine.Problem().isEmpty());
  }

  void personalListRoundTrip() {
    QTemporaryDir dir;
    WriteSmallDictionary(dir.path());
    // The "data" subfolder does not exist yet, so loading a missing list must succeed and adding
    // must create the file.
    const QString list = dir.filePath(QStringLiteral("data/words.txt"));
    QString error;
    {
      // The inner scope destroys the engine before the file is read, so what is compared is what
      // stayed on disk.
      SpellEngine engine;
      QVERIFY(engine.LoadDictionary(dir.filePath(QStringLiteral("ru_RU.aff")), dir.filePath(QStringLiteral("ru_RU.dic"))));
      QVERIFY(engine.LoadPersonalList(list, error));
      QVERIFY(!engine.IsCorrect(QStringLiteral("зубохвост")));
      QVERIFY(engine.AddToPersonalList(QStringLiteral("зубохвост"), error));
      // A second add of the same word still succeeds, and the bytes below show it stored once.
      QVERIFY(engine.AddToPersonalList(QStringLiteral("зубохвост"), error));  // once in the list
      QVERIFY(engine.AddToPersonalList(QStringLiteral("Кельва"), error));
      QVERIFY(engine.IsCorrect(QStringLiteral("зубохвост")));
    }
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The small dictionary knows no model word: the words are kept as given.
    QCOMPARE(file.readAll(), QByteArray("зубохвост\nКельва\n"));
    file.close();
    // The list loaded before the dictionary counts as well.
    SpellEngine engine;
    // Loading the list before the dictionary must still make its words correct once the dictionary
    // loads.
    QVERIFY(engine.LoadPersonalList(list, error));
    QVERIFY(engine.LoadDictionary(dir.filePath(QStringLiteral("ru_RU.aff")), dir.filePath(QStringLiteral("ru_RU.dic"))));
    QVERIFY(engine.IsCorrect(QStringLiteral("зубохвост")));
    QVERIFY(engine.IsCorrect(QStringLiteral("Кельва")));
    QVERIFY(!engine.IsCorrect(QStringLiteral("кит")));
  }

  // A damaged list is refused whole and never written over.
  void damagedListKept() {
    QTemporaryDir dir;
    WriteSmallDictionary(dir.path());
    const QString list = dir.filePath(QStringLiteral("words.txt"));
    // An empty middle line and a missing final newline make this list damaged.
    WriteFile(list, "зубохвост\n\nкит");
    SpellEngine engine;
    QVERIFY(engine.LoadDictionary(dir.filePath(QStringLiteral("ru_RU.aff")), dir.filePath(QStringLiteral("ru_RU.dic"))));
    QString error;
    QVERIFY(!engine.LoadPersonalList(list, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!engine.IsCorrect(QStringLiteral("зубохвост")));
    error.clear();
    // The add fails with an error because the list was refused, yet the word counts as correct for
    // the session, and the file keeps its bytes.
    QVERIFY(!engine.AddToPersonalList(QStringLiteral("Кельва"), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(engine.IsCorrect(QStringLiteral("Кельва")));  // for the session still
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("зубохвост\n\nкит"));
  }

  void listInUserDataFolder() {
    // The personal list lies under the application's local data folder, as resolved in test mode.
    QVERIFY(PersonalWordListPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
  }
};

QTEST_GUILESS_MAIN(SpellEngineTest)
#include "spell_engine_test.moc"
