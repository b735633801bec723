/*
 * Runs the terms check alone on monster 0's male page against a thirteen-entry glossary and one
 * monster, the "hill giant". A table of sound and faulty translations fixes the exact finding
 * count per row and prints precision and recall. Further tests pin the message text, require
 * silence on prose that uses terms, and require silence with no glossary or an empty one.
 */
#include <QTest>

#include "checks/checks.h"
#include "checks/terms_check.h"

namespace {

// "hill giant" contains the glossary's "giant", so the name covers it: "The hill giant roars"
// expects 0 although the translation says "великан", not "гигант".
QList<MonsterTexts> Monsters() {
  MonsterTexts giant;
  giant.englishName = QStringLiteral("hill giant");
  giant.russianName = QStringLiteral("холмовой великан");
  return {giant};
}

const TermGlossary Terms({
    {QStringLiteral("Trapper"), QStringLiteral("Зверобой"), QString()},
    {QStringLiteral("Drakalor Chain"), QStringLiteral("Цепь Дракалор"), QString()},
    {QStringLiteral("dark elf"), QStringLiteral("тёмный эльф"), QString()},
    {QStringLiteral("Ancardia"), QStringLiteral("Анкардия"), QString()},
    {QStringLiteral("hell"), QStringLiteral("ад"), QString()},
    {QStringLiteral("giant"), QStringLiteral("гигант"), QString()},
    {QStringLiteral("cavern"), QStringLiteral("пещера"), QString()},
    {QStringLiteral("traveller"), QStringLiteral("путник"), QString()},
    {QStringLiteral("scar"), QStringLiteral("шрам"), QString()},
    {QStringLiteral("weapon"), QStringLiteral("оружие"), QString()},
    {QStringLiteral("bone"), QStringLiteral("кость"), QString()},
    {QStringLiteral("world"), QStringLiteral("мир"), QString()},
    {QStringLiteral("water"), QStringLiteral("вода"), QString()},
});

struct Case {
  const char16_t* english;
  const char16_t* russian;
  int findings;  // the terms findings a careful reader expects
};

// Sound translations (a case form of the term, the term inside quotes, in
// capitals, several words declined, a monster's name over a term) and
// faults (another word for the term, one word of two lost).
const Case Cases[] = {
    {u"The Trappers hunt here.", u"Здесь охотятся Зверобои.", 0},
    {u"He fears the trappers.", u"Он боится зверобоев.", 0},
    {u"Sworn to the Trapper's guild.", u"Присягнул гильдии «Зверобоев».", 0},
    {u"Sworn to the \"Trappers\".", u"Присягнул \"Зверобоям\".", 0},
    {u"Deep in the Drakalor Chain.", u"В глубине Цепи Дракалор.", 0},
    {u"Dark elves are cruel.", u"Тёмные эльфы жестоки.", 0},
    {u"They fought the dark elves of Ancardia.", u"Они сражались с тёмными эльфами Анкардии.", 0},
    {u"It came from hell.", u"Он явился из ада.", 0},
    {u"Born in ANCARDIA!", u"Рождён в АНКАРДИИ!", 0},
    {u"A trapper with a knife.", u"Зверобой с ножом.", 0},
    {u"The hill giant roars.", u"Холмовой великан ревёт.", 0},
    {u"It sleeps.", u"Он спит.", 0},
    {u"A trapper, a trapper.", u"Зверобой.", 0},
    {u"The Trappers hunt here.", u"Здесь охотятся Ловцы.", 1},
    {u"Deep in the Drakalor Chain.", u"В глубине гор Дракалор.", 1},
    {u"Dark elves are cruel.", u"Тёмные альвы жестоки.", 1},
    {u"It came from hell.", u"Он явился из преисподней.", 1},
    {u"Born in Ancardia.", u"Родился в Ардании.", 1},
    {u"A trapper's trap in hell.", u"Ловушка охотника в преисподней.", 2},
    {u"A giant trapper.", u"Огромный охотник.", 2},
};

// Prose with its sound translation, every term of it in the glossary.
const Case Prose[] = {
    {u"It wanders the lower caverns in search of anything that glitters.",
     u"Он бродит по нижним пещерам в поисках всего, что блестит.", 0},
    {u"Travellers tell of its low humming song, heard just before it strikes.",
     u"Путники рассказывают о его низкой гудящей песне, которую слышно перед самым ударом.", 0},
    {u"Its hide is covered in old scars and the marks of a dozen battles.",
     u"Его шкура покрыта старыми шрамами и отметинами дюжины битв.", 0},
    {u"It builds crude nests out of bones, rags and broken weapons.",
     u"Он вьёт грубые гнёзда из костей, тряпья и сломанного оружия.", 0},
    {u"Old tales say that the first of them crawled out when the world was young.\n\nBeware of it near water.",
     u"Старые сказания говорят, что первый из них выполз, когда мир был молод.\r\n\r\nОпасайтесь его у воды.", 0},
};

// Only CheckId::Terms is in the set, so any finding comes from this check.
QList<Finding> TermFindings(const CheckContext& context, const Case& c) {
  return CheckPage(context, 0, Page::Male, QString::fromUtf16(c.english), QString::fromUtf16(c.russian),
                   CheckSet().With(CheckId::Terms));
}

}  // namespace

class TermsCheckTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void registered() {
    QCOMPARE(CheckName(CheckId::Terms), QStringLiteral("terms"));
    QCOMPARE(CheckFromName(u"terms"), CheckId::Terms);
    QVERIFY(CheckSet::All().Has(CheckId::Terms));
  }

  // A row's findings up to its expected count are true positives; any extra are false positives.
  // For example, 2 found where 1 is expected gives 1 and 1. With no findings at all, precision
  // counts as 1 to avoid dividing by zero.
  void table() {
    CheckContext context(Monsters());
    context.SetTerms(Terms);
    int truePositives = 0, falsePositives = 0, expected = 0;
    for (const Case& c : Cases) {
      const QList<Finding> found = TermFindings(context, c);
      for (const Finding& f : found) QCOMPARE(f.check, CheckId::Terms);
      QVERIFY2(found.size() == c.findings, qPrintable(QString::fromUtf16(c.russian)));
      truePositives += qMin(int(found.size()), c.findings);
      falsePositives += qMax(0, int(found.size()) - c.findings);
      expected += c.findings;
    }
    const double precision = truePositives + falsePositives ? double(truePositives) / (truePositives + falsePositives) : 1;
    qInfo("terms: precision %.2f, recall %.2f over %d rows", precision, double(truePositives) / expected,
          int(std::size(Cases)));
    QVERIFY(precision >= 0.95);
  }

  void message() {
    CheckContext context(Monsters());
    context.SetTerms(Terms);
    // The English is quoted as written, "Trappers" in the plural, while the Russian term is the
    // glossary's base form.
    const QList<Finding> found = TermFindings(context, {u"The Trappers hunt.", u"Охотятся Ловцы.", 1});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].message, QStringLiteral("Английский текст называет «Trappers», а в переводе нет термина «Зверобой»"));
    QCOMPARE(found[0].start, 0);
    QCOMPARE(found[0].length, 0);
  }

  void soundProse() {
    CheckContext context(Monsters());
    context.SetTerms(Terms);
    for (const Case& c : Prose) {
      // Every sentence does use a term: the silence is the check's.
      QVERIFY(!Terms.Matches(QString::fromUtf16(c.english)).isEmpty());
      QCOMPARE(TermFindings(context, c), QList<Finding>{});
    }
  }

  void noGlossaryNoFinding() {
    CheckContext context(Monsters());
    // Cases[13] is the "Ловцы" row, which yields one finding with a glossary. Setting and then
    // clearing the glossary with an empty one must bring back silence.
    QCOMPARE(TermFindings(context, Cases[13]), QList<Finding>{});
    context.SetTerms(Terms);
    context.SetTerms(TermGlossary());
    QCOMPARE(TermFindings(context, Cases[13]), QList<Finding>{});
  }
};

QTEST_GUILESS_MAIN(TermsCheckTest)
#include "terms_check_test.moc"
