/*
 * Checks each form rule and the numeral classes against a loaded Russian dictionary. The forms
 * rows give a word, its kind, its sex and the form expected in the other sex. An empty expected
 * form means the function must return none. The forms cases are skipped when no dictionary could
 * be loaded, since every rule-made form must be one the dictionary accepts. The numerals cases
 * call ClassOfDigits directly and run in any case.
 */
#include <QTest>

#include "russian/gender_forms.h"
#include "russian/numerals.h"
#include "spell/spell_engine.h"

// The rules of forms, each against the dictionary: a table of words, the
// sex they are in, and the form wanted in the other (empty: no such word).
class GenderFormsTest : public QObject {
  Q_OBJECT

  SpellEngine russian_;

 private Q_SLOTS:
  // Loads once for the whole test case; whether it succeeded is asked later through IsOn.
  void initTestCase() { russian_.LoadDictionary(); }

  void forms_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("male");
    QTest::addColumn<QString>("other");
    // Takes the Latin-1 kind and UTF-16 words, so the Cyrillic rows need no encoding guesswork.
    const auto row = [](const char* name, const char* kind, const char16_t* word, bool male, const char16_t* other) {
      QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromUtf16(word) << male << QString::fromUtf16(other);
    };
    row("past -л", "past", u"утащил", true, u"утащила");
    row("past -лся", "past", u"родился", true, u"родилась");
    row("past -ёл", "past", u"ушёл", true, u"ушла");
    row("past вёл", "past", u"вёл", true, u"вела");
    row("past нёс", "past", u"нёс", true, u"несла");
    row("past мог", "past", u"мог", true, u"могла");
    // Nouns that end like a past-tense verb, such as "стол" in -л or "скала" in -ла, must give no
    // form. Each false hit would let a proposal change a noun.
    row("noun стол", "past", u"стол", true, u"");
    row("noun осёл", "past", u"осёл", true, u"");
    row("past -ла", "past", u"ходила", false, u"ходил");
    row("past села", "past", u"села", false, u"сел");
    row("past шла", "past", u"шла", false, u"шёл");
    row("past несла", "past", u"несла", false, u"нёс");
    row("noun скала", "past", u"скала", false, u"");
    row("short готов", "short", u"готов", true, u"готова");
    row("short опасен", "short", u"опасен", true, u"опасна");
    row("short ранен", "short", u"ранен", true, u"ранена");
    row("short способна", "short", u"способна", false, u"способен");
    row("noun жена", "short", u"жена", false, u"");
    row("full сильный", "full", u"сильный", true, u"сильная");
    row("full синий", "full", u"синий", true, u"синяя");
    row("full новая", "full", u"новая", false, u"новый");
    row("noun герой", "full", u"герой", true, u"");
  }
  void forms() {
    // Without a dictionary the rule-based functions return none for every word, so these rows
    // could not pass.
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    QFETCH(QString, kind);
    QFETCH(QString, word);
    QFETCH(bool, male);
    QFETCH(QString, other);
    const Sex sex = male ? Sex::Male : Sex::Female;
    // The kind column picks the function: "past", "short", or anything else for the full
    // adjective.
    const std::optional<QString> made = kind == u"past"  ? PastTenseInOtherSex(russian_, word, sex)
                                        : kind == u"short" ? ShortAdjectiveInOtherSex(russian_, word, sex)
                                                           : FullAdjectiveInOtherSex(russian_, word, sex);
    // value_or turns a none into an empty string, so the rows expecting no form compare against
    // "".
    QCOMPARE(made.value_or(QString()), other);
  }

  void numerals_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("kind");
    // Within the table, "11" and "12" are Many although they end in 1 and 2, while "21" is One and
    // "24" is Few. "10 000" is read with its space, and the fraction "1,5" belongs to no class.
    for (const auto& [n, k] : std::initializer_list<std::pair<const char*, NumeralClass>>{
             {"1", NumeralClass::One}, {"21", NumeralClass::One}, {"11", NumeralClass::Many},
             {"3", NumeralClass::Few}, {"24", NumeralClass::Few}, {"12", NumeralClass::Many},
             {"5", NumeralClass::Many}, {"10 000", NumeralClass::Many}, {"1,5", NumeralClass::None}})
      QTest::newRow(n) << QString::fromLatin1(n) << int(k);
  }
  void numerals() {
    QFETCH(QString, number);
    QFETCH(int, kind);
    // The enum class is compared as an int because the data column holds ints.
    QCOMPARE(int(ClassOfDigits(number)), kind);
  }
};

QTEST_GUILESS_MAIN(GenderFormsTest)
#include "gender_forms_test.moc"
