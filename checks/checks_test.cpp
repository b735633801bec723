/*
 * A Qt Test suite for the quality checks. Most rows run one check alone through CheckPage on
 * monster 0's male page and compare the places found with the places the row expects. Other slots
 * cover the mixed-script letter spans, the yo-consistency pass over a work, the note, and word
 * counts. One slot covers a whole sample game whose sound translation must raise nothing until
 * faults are planted in it. Every slot shares one CheckContext, built on first use from a small
 * list of names and a spelling engine that is loaded once.
 */
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "checks/checks.h"
#include "checks/word_counts.h"
#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "spell/spell_engine.h"
#include "tools/sample_game.h"

namespace {

// A finding's place, which is what the tables compare.
struct Place {
  qsizetype start = 0;
  qsizetype length = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

}  // namespace

// Registered so that QTest::addColumn and QFETCH can carry a CheckId and a list of places as row
// data.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(QList<Place>)
Q_DECLARE_METATYPE(CheckId)

namespace {

// QTest prints the values of a failed QCOMPARE through toString and frees the string with
// delete[], hence qstrdup. A place prints as "(6, 3)".
char* toString(const Place& p) {
  return qstrdup("(" + QByteArray::number(p.start) + ", " + QByteArray::number(p.length) + ")");
}

// Monsters the names check knows; the page under test is monster 0's.
QList<MonsterTexts> Names() {
  // Only the two names are set; the descriptions stay empty, since the context reads nothing else.
  const auto m = [](const char16_t* en, const char16_t* ru) {
    MonsterTexts t;
    t.englishName = QString::fromUtf16(en);
    t.russianName = QString::fromUtf16(ru);
    return t;
  };
  // Index 0, ash goblin, is the name of the page under test, because Found passes monster 0. Moth
  // and eagle have a fleeting vowel and ё (мотылёк, орёл), whose case forms only the dictionary
  // rows reach.
  return {m(u"ash goblin", u"пепельный гоблин"), m(u"bog rat", u"болотная крыса"), m(u"great wyrm", u"великий червь"),
          m(u"moth", u"мотылёк"), m(u"eagle", u"орёл"), m(u"Ancient One", u"Древний")};
}

// Function-local statics: the engine is built and its dictionary loaded once, on the first call.
// The load result is dropped because a machine without the dictionary still runs every slot;
// namesByDictionary asks IsOn and skips itself.
SpellEngine& Engine() {
  static SpellEngine engine;
  static const bool loaded = engine.LoadDictionary();
  Q_UNUSED(loaded);
  return engine;
}

// One context serves all slots. It cannot be copied and it caches noun verdicts, and the tests run
// on one thread.
const CheckContext& Context() {
  static const CheckContext context(Names(), &Engine());
  return context;
}

// Any stray finding (another check, monster or page, or an empty message) collapses the result to
// the single place {-1, -1}. No row expects that place, so the comparison fails and shows it
// instead of silently dropping the finding.
QList<Place> Found(CheckId id, const QString& en, const QString& ru) {
  QList<Place> places;
  for (const Finding& f : CheckPage(Context(), 0, Page::Male, en, ru, CheckSet().With(id))) {
    if (f.check != id || f.monster != 0 || f.page != Page::Male || f.message.isEmpty()) return {{-1, -1}};
    places.append({f.start, f.length});
  }
  return places;
}

// findings_data and namesByDictionary_data both declare these columns, because namesByDictionary
// reuses findings() to read its rows.
void Columns() {
  QTest::addColumn<CheckId>("check");
  QTest::addColumn<QString>("en");
  QTest::addColumn<QString>("ru");
  QTest::addColumn<QList<Place>>("found");
}

// A row named after its check ("numbers: lost").
void Row(CheckId check, const char* name, const QString& en, const QString& ru, const QList<Place>& found) {
  // The row tag is the check's stable id, ": ", then the row's own name, giving for example
  // "numbers: lost".
  QTest::newRow(qPrintable(CheckName(check) + QStringLiteral(": ") + QLatin1String(name))) << check << en << ru << found;
}
// An overload for u"…" literals, so the table can write its UTF-16 texts in place.
void Row(CheckId check, const char* name, const char16_t* en, const char16_t* ru, const QList<Place>& found) {
  Row(check, name, QString::fromUtf16(en), QString::fromUtf16(ru), found);
}

// The whole text as a finding's place.
const QList<Place> Whole = {{0, 0}};
// None: the check must find nothing. Whole is its counterpart, one zero-length place at 0, which
// marks a finding about the text as a whole.
const QList<Place> None = {};

// The sample game's descriptions (tools/sample_game.cpp) as a careful
// translator would write them: straight quotes, a hyphen for the dash, ё
// kept everywhere, paragraphs as in the English.
const char16_t* const HabitsRus[] = {
    u"Он бродит по нижним пещерам в поисках всего, что блестит.",
    u"Он охотится в одиночку и, говорят, помнит каждую нанесённую ему рану.",
    u"Путники рассказывают о его низкой гудящей песне, которую слышно перед самым ударом.",
    u"Его редко видят при свете дня, и он избегает запаха горящей смолы.",
    u"Его шкура покрыта старыми шрамами и отметинами дюжины битв.",
    u"Он вьёт грубые гнёзда из костей, тряпья и сломанного оружия.",
};

// English descriptions of one plain form (a sentence naming the monster, a
// habit, every seventh with two more paragraphs), whose sound translations
// SoundTranslation writes: the game's own texts are free prose of no fixed
// form, so the test pairs its own English with its own Russian.
const char* const Habits[] = {
    "It wanders the lower caverns in search of anything that glitters.",
    "It hunts alone and is said to remember every wound it was dealt.",
    "Travellers tell of its low humming song, heard just before it strikes.",
    "It is seldom seen by daylight and shuns the smell of burning pitch.",
    "Its hide is covered in old scars and the marks of a dozen battles.",
    "It builds crude nests out of bones, rags and broken weapons.",
};

// Example: for i = 7, male, the text is "The <name> male is a sturdy creature with a heavy tread."
// followed by Habits[7 % 6] = Habits[1]. Since 7 % 7 == 0, two more paragraphs follow, each after
// "\n\n".
QString SoundEnglish(int i, bool male) {
  const QString name = SampleNameEng(i);
  QString text = QStringLiteral("The %1 %2 is %3.")
                     .arg(name, male ? QStringLiteral("male") : QStringLiteral("female"),
                          male ? QStringLiteral("a sturdy creature with a heavy tread")
                               : QStringLiteral("a lithe creature with watchful eyes"));
  // The female page shifts the habit by 3, so one monster's two pages differ. For i = 7 that gives
  // Habits[10 % 6] = Habits[4].
  text += QLatin1Char(' ') + QLatin1String(Habits[(i + (male ? 0 : 3)) % 6]);
  if (i % 7 == 0)
    text += QStringLiteral("\n\nOld tales say that the first %1 crawled out of the deep places "
                           "when the world was young, and that its kin still hold a grudge "
                           "against all who walk upright.\n\nBeware of it near water.")
                .arg(name);
  return text;
}

// Upper-cases the first character only, for a Russian name that opens a sentence.
QString Capitalised(QString s) {
  s[0] = s[0].toUpper();
  return s;
}

// Mirrors SoundEnglish piece by piece. It uses the same habit index, so HabitsRus[k] stands for
// Habits[k], and the same paragraphs, but with CR LF breaks as a stored text has. It also uses a
// hyphen for the dash, so code-page and paragraphs pass.
QString SoundTranslation(int i, bool male) {
  const QString name = SampleNameRus(i);
  QString text = male ? QStringLiteral("%1, самец, - крепкое существо с тяжёлой поступью.").arg(Capitalised(name))
                      : QStringLiteral("%1, самка, - гибкое существо с зорким взглядом.").arg(Capitalised(name));
  // The same index formula as the English.
  text += u' ' + QString::fromUtf16(HabitsRus[(i + (male ? 0 : 3)) % 6]);
  if (i % 7 == 0)
    text += QStringLiteral("\r\n\r\nСтарые сказания говорят, что первый %1 выполз из глубин, когда мир был молод, "
                           "и что его родичи до сих пор держат зло на всех, кто ходит прямо.\r\n\r\n"
                           "Опасайтесь его у воды.")
                .arg(name);
  return text;
}

}  // namespace

class ChecksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Redirects QStandardPaths to its test locations before any slot touches the engine or writes
  // files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Round-trips each of the CheckCount ids through its name, so an enum value added without a name
  // or title fails here.
  void ids() {
    for (int i = 0; i < CheckCount; ++i) {
      const CheckId id = CheckId(i);
      QCOMPARE(CheckFromName(CheckName(id)), id);
      QVERIFY(!CheckTitle(id).isEmpty());
    }
    QCOMPARE(CheckName(CheckId::MixedScript), QStringLiteral("mixed-script"));
    QCOMPARE(CheckName(CheckId::CodePage), QStringLiteral("code-page"));
    QCOMPARE(CheckFromName(u"no-such"), std::nullopt);
    QCOMPARE(PageFromName(u"female"), Page::Female);
  }

  // Each check over pages written to show it: the places it finds (none,
  // or the whole text as {0, 0}).
  void findings_data() {
    Columns();
    // The word "Cтарый" begins with a Latin C, and the whole word (0, 6) is the place.
    Row(CheckId::MixedScript, "Latin C in a Russian word", u"An old one.", u"Cтарый зверь.", {{0, 6}});
    // "ADОM" starts at 5, after "Игра ", and its four letters are the place.
    Row(CheckId::MixedScript, "Cyrillic о in a Latin word", u"ADOM", u"Игра ADОM", {{5, 4}});
    Row(CheckId::MixedScript, "Latin name apart", u"Ancardia.", u"Анкардия, или Ancardia.", None);
    Row(CheckId::MixedScript, "hyphen parts words", u"x", u"Wi-Fi-сеть", None);
    Row(CheckId::MixedScript, "stress accent inside", u"x", u"за\u0301мок", None);
    // Each mixed word gets its own place: "кoт" at 0 and "пёc" at 6, after "кoт и ".
    Row(CheckId::MixedScript, "each mixed word", u"x", u"кoт и пёc", {{0, 3}, {6, 3}});

    // "Он охотится " is 12 units, and the Latin run "alone in the dark" is 17 units, without the
    // full stop.
    Row(CheckId::LatinWords, "phrase left", u"It hunts alone in the dark.", u"Он охотится alone in the dark.", {{12, 17}});
    Row(CheckId::LatinWords, "one lower-case word", u"The goblin is big.", u"Этот goblin велик.", {{5, 6}});
    Row(CheckId::LatinWords, "a name kept", u"It lives near Mount Drakalor.", u"Он живёт у Mount Drakalor.", None);
    Row(CheckId::LatinWords, "capitals kept", u"Known in ADOM.", u"Известен в ADOM.", None);
    Row(CheckId::LatinWords, "a word the English lacks", u"It is big.", u"Он как monster.", None);
    // The CR LF at 3 and 4 breaks the run. "тьма" sits at 5..8, so "dark" is found at 10.
    Row(CheckId::LatinWords, "runs part at line breaks", u"the dark\nthe dark", u"the\r\nтьма dark", {{0, 3}, {10, 4}});

    Row(CheckId::Untranslated, "copied", u"A big rat.", u"A big rat.", {{0, 10}});
    Row(CheckId::Untranslated, "copied with a space more", u"A big rat.", u"A big rat. ", {{0, 11}});
    // 10 + 4 for the two CR LF + 9 = 23 units: the English LF line breaks compare equal to CR LF.
    Row(CheckId::Untranslated, "copied, CR LF for LF", u"A big rat.\n\nIt bites.", u"A big rat.\r\n\r\nIt bites.", {{0, 23}});
    Row(CheckId::Untranslated, "translated", u"A big rat.", u"Большая крыса.", None);
    Row(CheckId::Untranslated, "no letters", u"...", u"...", None);

    Row(CheckId::Numbers, "same", u"It has 3 heads and 12 legs.", u"У него 12 ног и 3 головы.", None);
    Row(CheckId::Numbers, "lost", u"It has 3 heads.", u"У него головы.", Whole);
    Row(CheckId::Numbers, "a word for the digits", u"It has 3 heads.", u"У него три головы.", None);
    Row(CheckId::Numbers, "a word in another case", u"Fear its 9 heads.", u"Бойтесь его девяти голов.", None);
    Row(CheckId::Numbers, "words on both sides", u"It has nine heads.", u"У него девять голов.", None);
    Row(CheckId::Numbers, "words in capitals and with ё", u"NINE heads, 3 tails.", u"ДЕВЯТЬ голов, трёх хвостов.", None);
    Row(CheckId::Numbers, "a word lost", u"It has nine heads.", u"У него много голов.", Whole);
    // A different number word gives both the whole-text finding and the place of "восемь" (7, 6).
    Row(CheckId::Numbers, "a word for another number", u"It has nine heads.", u"У него восемь голов.",
        {{0, 0}, {7, 6}});
    Row(CheckId::Numbers, "one is no number", u"No one knows it.", u"Один из многих.", None);
    Row(CheckId::Numbers, "extra", u"It has heads.", u"У него 3 головы.", {{7, 1}});
    Row(CheckId::Numbers, "decimal comma", u"It is 1.5 metres tall.", u"Его рост 1,5 метра.", None);
    Row(CheckId::Numbers, "thousands space", u"It lived 10,000 years.", u"Он прожил 10 000 лет.", None);
    // The 6 is lost (whole text), and the second 5 is one too many. It sits at 11, after "В 5 лет
    // он ".
    Row(CheckId::Numbers, "one more", u"At 5 it is 6.", u"В 5 лет он 5 раз.", {{0, 0}, {11, 1}});
    Row(CheckId::Numbers, "ordinal", u"The 3rd son.", u"3-й сын.", None);

    // The place is the last character of "Он охотится" (10, 1), where the full stop should follow.
    Row(CheckId::EndPunctuation, "full stop lost", u"It hunts.", u"Он охотится", {{10, 1}});
    Row(CheckId::EndPunctuation, "full stop kept", u"It hunts.", u"Он охотится.", None);
    Row(CheckId::EndPunctuation, "ellipsis for a full stop", u"It hunts.", u"Он охотится...", None);
    Row(CheckId::EndPunctuation, "ellipsis sign", u"It waits...", u"Он ждёт…", None);
    Row(CheckId::EndPunctuation, "exclamation lost", u"Run!", u"Беги.", {{4, 1}});
    Row(CheckId::EndPunctuation, "question kept in ?!", u"Who?", u"Кто?!", None);
    Row(CheckId::EndPunctuation, "quotes moved to the Russian order", u"It says \"Go away.\"", u"Он говорит: \"Уходи\".", None);
    Row(CheckId::EndPunctuation, "guillemets looked through", u"It says \"Go away!\"", u"Он говорит: «Уходи!»", None);
    Row(CheckId::EndPunctuation, "bracket looked through", u"(It is rare.)", u"(Встречается редко.)", None);
    // The trailing space and CR LF are looked through, so the place is still the last letter at
    // 10.
    Row(CheckId::EndPunctuation, "trailing space looked through", u"It hunts.\n", u"Он охотится \r\n", {{10, 1}});
    Row(CheckId::EndPunctuation, "English ends bare", u"Tail", u"Хвост", None);
    Row(CheckId::EndPunctuation, "colon instead", u"It eats:", u"Он ест:", None);

    Row(CheckId::EdgeSpace, "leading space", u"It hunts.", u"  Он охотится.", {{0, 2}});
    // The text is 12 units, so the CR LF sits at (12, 2).
    Row(CheckId::EdgeSpace, "trailing line break", u"It hunts.", u"Он охотится.\r\n", {{12, 2}});
    Row(CheckId::EdgeSpace, "as the English", u" It hunts.\n", u" Он охотится.\r\n", None);
    Row(CheckId::EdgeSpace, "both", u"x", u"\tОн ", {{0, 1}, {3, 1}});
    Row(CheckId::EdgeSpace, "only spaces", u"x", u"   ", {{0, 3}});

    Row(CheckId::DoubleSpace, "two", u"x", u"Он  охотится.", {{2, 2}});
    // The second place is a space at 13 plus the no-break space at 14: a no-break space counts as
    // a space.
    Row(CheckId::DoubleSpace, "three and a no-break one", u"x", u"Он   охотится \u00A0один.", {{2, 3}, {13, 2}});
    Row(CheckId::DoubleSpace, "edges are not inside", u"x", u"  Он охотится.  ", None);
    Row(CheckId::DoubleSpace, "space and line break", u"x", u"Он \r\n охотится.", None);

    Row(CheckId::Paragraphs, "two of three lost", u"One.\n\nTwo.\n\nThree.", u"Один.", Whole);
    Row(CheckId::Paragraphs, "same, other line breaks", u"One.\n\nTwo.", u"Один.\r\n\r\nДва.", None);
    // A line holding only spaces still separates paragraphs, and the trailing CR LF adds none.
    Row(CheckId::Paragraphs, "blank line with spaces", u"One.\n\nTwo.", u"Один.\r\n  \r\nДва.\r\n", None);
    Row(CheckId::Paragraphs, "line break is no paragraph", u"One.\nTwo.", u"Один.\r\nДва.", None);
    Row(CheckId::Paragraphs, "one more", u"One.", u"Один.\r\n\r\nДва.", Whole);

    Row(CheckId::Brackets, "balanced", u"x", u"Он (очень) [редко] «злой» \"Кельва\".", None);
    Row(CheckId::Brackets, "unclosed", u"x", u"Он (очень злой.", {{3, 1}});
    Row(CheckId::Brackets, "unopened", u"x", u"Он очень] злой.", {{8, 1}});
    // The three straight quotes are at 3, 8 and 12; the odd one left over is the last, at 12.
    Row(CheckId::Brackets, "odd straight quote", u"x", u"Он \"злой\" и \"добрый.", {{12, 1}});
    Row(CheckId::Brackets, "crossed", u"x", u"([)]", {{0, 1}, {2, 1}});
    // "1)", "а)" and ":)" are not taken as unopened brackets.
    Row(CheckId::Brackets, "list markers and a smiley", u"x", u"1) один; а) два :)", None);
    Row(CheckId::Brackets, "guillemet unclosed", u"x", u"«Кто там?", {{0, 1}});

    // "Живёт " is 6 units. The place (6, 3) spans both words and the space between them.
    Row(CheckId::RepeatedWord, "doubled preposition", u"It lives in caves.", u"Живёт в в пещерах.", {{6, 3}});
    Row(CheckId::RepeatedWord, "case differs", u"x", u"Он он пришёл.", {{0, 5}});
    Row(CheckId::RepeatedWord, "laughter the English has", u"Ha ha ha!", u"Ха ха ха!", None);
    // The English repeats once and the Russian twice. Only the surplus pair "ха ха" at 3 is
    // marked.
    Row(CheckId::RepeatedWord, "more than the English", u"Ha ha!", u"Ха ха ха!", {{3, 5}});
    Row(CheckId::RepeatedWord, "punctuation between", u"x", u"Нет, нет и нет.", None);
    Row(CheckId::RepeatedWord, "hyphenated", u"x", u"так-так", None);
    // A CR LF between the words still makes a repeat. The place covers "Он\r\nон", 6 units.
    Row(CheckId::RepeatedWord, "across a line break", u"x", u"Он\r\nон", {{0, 6}});

    Row(CheckId::Names, "another name lost", u"It hunts the bog rat.", u"Он охотится на мышей.", {{0, 0}});
    Row(CheckId::Names, "name in another case", u"It hunts the bog rat.", u"Он охотится на болотную крысу.", None);
    Row(CheckId::Names, "name's word in the plural", u"It fears bog rats and the bog rat.", u"Боится болотных крыс.", None);
    Row(CheckId::Names, "head word alone", u"A great wyrm.", u"Этот червь огромен.", None);
    Row(CheckId::Names, "stem change by its stem", u"Kin of the great wyrm.", u"Родич великого червя.", None);
    // Even for monster 0, its own name is required where its English has it.
    Row(CheckId::Names, "own name lost", u"The ash goblin.", u"Этот зверь.", {{0, 0}});
    Row(CheckId::Names, "own name", u"The ash goblin.", u"Пепельный гоблин.", None);
    // A word that starts after an apostrophe counts as a name; the same letters inside
    // "суперкрыса" do not.
    Row(CheckId::Names, "after an apostrophe, not inside a word", u"The bog rat.", u"Д'крыса, не суперкрыса.", None);
    Row(CheckId::Names, "inside a word only", u"The bog rat.", u"Суперкрыса.", {{0, 0}});
    // The adjective of a two-word name is not enough, while row "head word alone" shows the noun
    // is.
    Row(CheckId::Names, "the adjective alone", u"It hunts the bog rat.", u"Он охотится в болотной воде.", {{0, 0}});
    Row(CheckId::Names, "capitalised name", u"Kin of the Ancient One.", u"Родня Древнему.", None);
    Row(CheckId::Names, "two names, one lost", u"The bog rat and the great wyrm.", u"Крыса.", {{0, 0}});

    // This English is 65 units, above LengthMinEnglish. HabitsRus[0] is 57 units, a ratio of 0.88.
    // "Бродит в пещерах." is 17/65 ≈ 0.26, below 0.5. Three copies give 171/65 ≈ 2.63, above 2.0.
    const QString en = QStringLiteral("It wanders the lower caverns in search of anything that glitters.");
    Row(CheckId::Length, "sound", en, QString::fromUtf16(HabitsRus[0]), None);
    Row(CheckId::Length, "far shorter", en, QStringLiteral("Бродит в пещерах."), Whole);
    Row(CheckId::Length, "far longer", en, QString::fromUtf16(HabitsRus[0]).repeated(3), Whole);
    // "Rat." has 4 units, under 60, so even a ratio of 6 is not judged.
    Row(CheckId::Length, "short English not judged", QStringLiteral("Rat."), QStringLiteral("Это очень большая крыса."), None);

    Row(CheckId::CodePage, "held", u"x", u"Он \"злой\" - очень.", None);
    // «, » and — are at 0, 5 and 7, one place each.
    Row(CheckId::CodePage, "guillemets and a dash", u"x", u"«Злой» — очень.", {{0, 1}, {5, 1}, {7, 1}});
    // ☺ is one unit and 😀 is a surrogate pair of two. Together they make one run (3, 3).
    Row(CheckId::CodePage, "a run and a surrogate pair", u"x", u"Он ☺😀.", {{3, 3}});
  }
  void findings() {
    QFETCH(CheckId, check);
    QFETCH(QString, en);
    QFETCH(QString, ru);
    QFETCH(QList<Place>, found);
    QCOMPARE(Found(check, en, ru), found);
  }

  void mixedScriptLetters() {
    // Only the fewer script's letters are marked: the Latin C at 0 and the Latin o of "кoт" at 8.
    // The all-Latin "ok" gets nothing.
    QCOMPARE(MixedScriptLetters(u"Cтарый кoт ok"), (QList<LetterSpan>{{0, 1}, {8, 1}}));
    // The Cyrillic О sits among Latin letters at 2.
    QCOMPARE(MixedScriptLetters(u"ADОM"), (QList<LetterSpan>{{2, 1}}));
    QCOMPARE(MixedScriptLetters(u"чисто"), QList<LetterSpan>{});
  }

  // With every check on, a copied text reports only untranslated, not its English words again as
  // latin-words.
  void untranslatedHidesLatinWords() {
    const QList<Finding> f = CheckPage(Context(), 0, Page::Male, u"a big rat", u"a big rat");
    QCOMPARE(f.size(), 1);
    QCOMPARE(f[0].check, CheckId::Untranslated);
  }

  // Forms the stems cannot reach and the dictionary can.
  void namesByDictionary_data() {
    Columns();
    Row(CheckId::Names, "fleeting vowel", u"It fears the eagle.", u"Он боится орла.", None);
    Row(CheckId::Names, "fleeting vowel and ё", u"It fears the moth.", u"Он боится мотылька.", None);
    // "орлана" is a different word, not a case form of орёл, so the name counts as lost.
    Row(CheckId::Names, "not a form", u"It fears the eagle.", u"Он боится орлана.", {{0, 0}});
  }
  void namesByDictionary() {
    if (!Engine().IsOn()) QSKIP("no Russian dictionary on this machine");
    findings();
  }

  void codePageSaysWhatTheFileHolds() {
    // Each guillemet gives one finding. QVERIFY2 prints the first message when it lacks «<».
    const QList<Finding> f = CheckPage(Context(), 0, Page::Male, u"x", u"«Злой»", CheckSet().With(CheckId::CodePage));
    QCOMPARE(f.size(), 2);
    QVERIFY2(f[0].message.contains(QStringLiteral("«<»")), qPrintable(f[0].message));
  }

  // Monster 2's небо/нёбо and the female page's все/всё are exempt pairs and raise nothing.
  // Findings come by monster, then page.
  void yoConsistency() {
    WorkTexts work;
    work.monsters.resize(3);
    work.monsters[0].russianMale = QStringLiteral("Он ещё жив. Ещё бы!");
    work.monsters[0].russianFemale = QStringLiteral("Она еще жива, и все тут. Всё.");
    work.monsters[1].russianMale = QStringLiteral("Ежик и ёжик.");
    work.monsters[2].russianMale = QStringLiteral("Небо и нёбо.");
    const QList<Finding> f = CheckYo(work);
    // ещё twice, еще once: еще is the odd one; ёжик/ежик tie: the е one.
    QCOMPARE(f.size(), 2);
    // "Она " is 4 units, so the odd "еще" is at (4, 3) on monster 0's female page.
    QCOMPARE(std::tuple(f[0].monster, f[0].page, f[0].start, f[0].length), std::tuple(0, Page::Female, qsizetype(4), qsizetype(3)));
    QCOMPARE(std::tuple(f[1].monster, f[1].page, f[1].start, f[1].length), std::tuple(1, Page::Male, qsizetype(0), qsizetype(4)));
    QCOMPARE(f[0].check, CheckId::YoConsistency);
  }

  void emptyRussianHasNoFindings() {
    // The English names a monster and holds a number, but an empty Russian still yields nothing.
    QCOMPARE(CheckPage(Context(), 0, Page::Male, u"It hunts the bog rat 3 times.", u"").size(), 0);
  }

  void noteIsCheckedWithoutEnglish() {
    WorkTexts work;
    // Only the checks that need no English apply. The double space at 8 and the trailing space are
    // found, listed in check order (edge-space before double-space), not in text order.
    work.note = QStringLiteral("Перевод:  Иван ");
    work.monsters.resize(MonsterCount);
    const QList<Finding> f = CheckWork(Context(), work);
    QCOMPARE(f.size(), 2);
    QCOMPARE(std::tuple(f[0].monster, f[0].page, f[0].check), std::tuple(-1, Page::Note, CheckId::EdgeSpace));
    QCOMPARE(f[1].check, CheckId::DoubleSpace);
  }

  // Every monster of the sample game, described in a plain form and soundly
  // translated: nothing to flag. Another monster's name in a case form, a repeat the English has,
  // quotes in the Russian order and an ellipsis on top.
  void soundTranslationOfTheSampleHasNoFinding() {
    // The sample game is written to a temporary directory. Its names are read back through
    // WorkModel and converted from the game's code page.
    QTemporaryDir game;
    QVERIFY(WriteSampleGame(game.path()));
    WorkModel document;
    QVERIFY(LoadGameNames(document, game.path()));
    WorkTexts work;
    for (int i = 0; i < MonsterCount; ++i) {
      MonsterTexts m;
      m.englishName = AnsiToUnicode(document.Record(i).Name_Eng);
      m.russianName = AnsiToUnicode(document.Record(i).Name_Rus);
      m.englishMale = SoundEnglish(i, true);
      m.englishFemale = SoundEnglish(i, false);
      m.russianMale = SoundTranslation(i, true);
      m.russianFemale = SoundTranslation(i, false);
      work.monsters.append(m);
    }
    // The context needs only the names, so appending to monster 5's texts after building it
    // changes nothing it holds.
    const CheckContext context(work.monsters, &Engine());
    work.monsters[5].englishMale += QStringLiteral(" It fears the bog goblin and laughs \"Ha ha ha!\" at the rest...");
    work.monsters[5].russianMale += QStringLiteral(" Он боится болотных гоблинов и смеётся над прочими: \"Ха ха ха!\"...");
    const QList<Finding> found = CheckWork(context, work);
    // Each finding is printed before the count is compared, so a failure shows which check fired
    // and why.
    for (const Finding& f : found)
      qWarning("%d %s %s: %s", f.monster, qPrintable(PageName(f.page)), qPrintable(CheckName(f.check)),
               qPrintable(f.message));
    QCOMPARE(found.size(), 0);

    // The bounds of the length check lie well outside these ratios.
    double low = 10, high = 0;
    // Every page's ratio of Russian to English length, in UTF-16 units.
    for (const MonsterTexts& m : work.monsters)
      for (const auto& [en, ru] : {std::pair(m.englishMale, m.russianMale), std::pair(m.englishFemale, m.russianFemale)}) {
        const double ratio = double(ru.size()) / double(en.size());
        low = qMin(low, ratio);
        high = qMax(high, ratio);
      }
    qInfo("length ratios of the sound translations: %.2f..%.2f", low, high);
    // Both bounds must sit 30% beyond the measured range. With ratios of 0.88..1.15: 0.5 < 0.616
    // and 2.0 > 1.495.
    QVERIFY(LengthRatioLow < low * 0.7);
    QVERIFY(LengthRatioHigh > high * 1.3);

    // And the faults the checks are for, planted in it, are all found (the
    // monster's own name, which its English has, lost too).
    work.monsters[7].russianMale = QStringLiteral("Cтарый  зверь в в пещере");
    QList<CheckId> checks;
    for (const Finding& f : CheckWork(context, work)) checks.append(f.check);
    QCOMPARE(checks, (QList<CheckId>{CheckId::MixedScript, CheckId::EndPunctuation, CheckId::DoubleSpace,
                                     CheckId::Paragraphs, CheckId::RepeatedWord, CheckId::Names, CheckId::Length}));
  }

  void wordCounts() {
    QCOMPARE(WordCount(u"It's a well-known rat, 3 of them."), qsizetype(8));
    QCOMPARE(WordCount(u"  ...  "), qsizetype(0));
    QCOMPARE(WordCount(u"Ёж и кот"), qsizetype(3));
    WorkTexts work;
    work.monsters.resize(MonsterCount);
    work.monsters[0].englishMale = QStringLiteral("one two three");
    work.monsters[0].russianMale = QStringLiteral("раз два три");
    work.monsters[0].englishFemale = QStringLiteral("four five");
    work.monsters[1].englishMale = QStringLiteral("six");
    work.monsters[FixedMonster].englishMale = QStringLiteral("not counted at all");
    const WorkWordCounts c = CountWords(work);
    // Male English is 3 + 1 = 4 words and its Russian 3. Female English is 2 words with no
    // Russian. The four words of FixedMonster appear in no count.
    QCOMPARE(c.male, (WordCounts{4, 3, 1}));
    QCOMPARE(c.female, (WordCounts{2, 0, 2}));
    QCOMPARE(c.all, (WordCounts{6, 3, 3}));
  }
};

// A main with a QCoreApplication and no GUI. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(ChecksTest)
#include "checks_test.moc"
