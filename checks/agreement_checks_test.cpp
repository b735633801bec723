/*
 * Measures the gender and number-agreement checks against small labelled Russian sets and pins
 * down their exact messages and spans. Each text goes through CheckPage with one check enabled,
 * and the flagged substrings are matched by string against the expected words to give precision
 * and recall, with every stray and miss logged. initTestCase must load the Russian dictionary
 * first; if none is available, QSKIP there skips every test.
 */
#include <QStandardPaths>
#include <QTest>

#include "checks/checks.h"
#include "spell/spell_engine.h"

namespace {

// Labelled sets of our own: a Russian text (with its English for the gender
// check) and the words a check must flag in it, none for a sound text.
struct Labelled {
  // Passed to CheckPage as the English text; NumberSet leaves it empty, since the number-agreement
  // check is given only the Russian.
  const char16_t* english;
  const char16_t* russian;
  // The exact substrings a finding must cover; one text may plant several, and each counts toward
  // recall on its own.
  QList<const char16_t*> flagged;
};

const QList<Labelled> GenderSet = {
    // Sound: feminine forms, verbs of other nouns, quoted speech, "себя", "it".
    {u"She stole the gold.", u"Она утащила золото.", {}},
    {u"She lives where the dragon slept.", u"Она живёт там, где спал дракон.", {}},
    {u"She saw a dragon that flew away.", u"Она увидела дракона, который улетел.", {}},
    {u"She says: \"He will come.\"", u"Она говорит: «Он придёт».", {}},
    {u"She loves only herself.", u"Она любит только себя.", {}},
    {u"She took the sword and raised it.", u"Она взяла меч и подняла его.", {}},
    {u"Her brother died long ago, and she mourns him.", u"Её брат умер давно, и она оплакивает его.", {}},
    {u"She is strong. The king feared her.", u"Она сильна. Король боялся её.", {}},
    {u"He is strong and fears nothing.", u"Он силён и ничего не боится.", {}},
    {u"He carried his sister home.", u"Он отнёс сестру домой.", {}},
    {u"He hid, when the witch came.", u"Он спрятался, когда пришла ведьма.", {}},
    {u"Her eyes are red.", u"Её глаза красные.", {}},
    // Planted faults.
    {u"She stole the gold.", u"Она утащил золото.", {u"утащил"}},
    {u"Many died because of her.", u"Многие погибли из-за него.", {u"него"}},
    {u"She was born in the hills.", u"Она родился в холмах.", {u"родился"}},
    {u"Everybody fears her.", u"Все боятся его.", {u"его"}},
    {u"She went home.", u"Он ушла домой.", {u"Он"}},
    {u"She is ready.", u"Она готов.", {u"готов"}},
    {u"Give her gold.", u"Дай ему золота.", {u"ему"}},
    {u"Her skin is green.", u"Его кожа зелёная.", {u"Его"}},
    {u"He came from the north.", u"Он пришла с севера.", {u"пришла"}},
    {u"The rats follow him.", u"Крысы следуют за ней.", {u"ней"}},
    {u"He is very strong.", u"Он очень сильная.", {u"сильная"}},
    {u"She ran and hid.", u"Она убежал и спряталась.", {u"убежал"}},
};

// Checked as a male page; nine planted words, so at least 8 must be caught. "22 волков" is sound,
// while "22 волки" is not.
const QList<Labelled> NumberSet = {
    {u"", u"У него 5 голов.", {}},
    {u"", u"Он съел 2 волка и 1 овцу.", {}},
    {u"", u"В 1995 году пришли 21 рыцарь и 3 мага.", {}},
    {u"", u"Его рост 2,5 метра.", {}},
    {u"", u"Два волка и пять овец.", {}},
    {u"", u"Он прожил 5 лет среди 12 человек.", {}},
    {u"", u"Он бьёт 2 раза с 5 волками.", {}},
    {u"", u"Его нашли 5 больших волков.", {}},
    {u"", u"Встречается на 5-м уровне.", {}},
    {u"", u"5 овцы.", {u"овцы"}},
    {u"", u"Он съел 5 волка.", {u"волка"}},
    {u"", u"У него 3 голова.", {u"голова"}},
    {u"", u"Пять змея напали.", {u"змея"}},
    {u"", u"Два волк пришли.", {u"волк"}},
    {u"", u"За ним идут 11 рыцаря.", {u"рыцаря"}},
    {u"", u"Он носит 1 мечи.", {u"мечи"}},
    {u"", u"Вокруг 22 волков.", {}},
    {u"", u"Пришли 22 волки и 25 крысы.", {u"волки", u"крысы"}},
};

}  // namespace

class AgreementChecksTest : public QObject {
  Q_OBJECT

  SpellEngine russian_;

  // Precision and recall of check over set, with every miss and stray shown.
  void Measure(CheckId check, const QList<Labelled>& set, bool female) {
    // An empty monster list gives no glossary names; the spell engine is what lets the checks
    // judge word forms.
    const CheckContext context({}, &russian_);
    int found = 0, right = 0, planted = 0, caught = 0;
    for (const Labelled& l : set) {
      const QString russian = QString::fromUtf16(l.russian);
      const QList<Finding> findings = CheckPage(context, 0, female ? Page::Female : Page::Male,
                                                QString::fromUtf16(l.english), russian, CheckSet().With(check));
      QStringList words;
      // Findings are reduced to the text they cover, so positions play no part in the scoring,
      // only the words.
      for (const Finding& f : findings) words += russian.mid(f.start, f.length);
      for (const QString& w : words) {
        ++found;
        // For example, "Пришли 22 волки и 25 крысы." yielding "волки" and "крысы" adds 2 to found
        // and 2 to right.
        if (std::any_of(l.flagged.begin(), l.flagged.end(), [&](const char16_t* x) { return w == QStringView(x); }))
          ++right;
        else
          qWarning("stray finding %s in %s", qPrintable(w), qPrintable(russian));
      }
      for (const char16_t* x : l.flagged) {
        ++planted;
        // A planted word is caught only if some finding covers exactly that word.
        if (words.contains(QString::fromUtf16(x)))
          ++caught;
        else
          qWarning("missed %s in %s", qPrintable(QString::fromUtf16(x)), qPrintable(russian));
      }
    }
    // An empty count scores 1, so a set with no findings or nothing planted cannot fail on that
    // side; 19 right of 20 found gives 0.95 and passes.
    const double precision = found ? double(right) / found : 1, recall = planted ? double(caught) / planted : 1;
    qInfo("%s: precision %d/%d = %.3f, recall %d/%d = %.3f", qPrintable(CheckName(check)), right, found, precision,
          caught, planted, recall);
    QVERIFY(precision >= 0.95);
    QVERIFY(recall >= 0.8);
  }

 private Q_SLOTS:
  void initTestCase() {
    // Test mode switches QStandardPaths to test-only locations before the dictionary is loaded.
    QStandardPaths::setTestModeEnabled(true);
    russian_.LoadDictionary();
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
  }

  void gender() { Measure(CheckId::Gender, GenderSet, true); }
  void numberAgreement() { Measure(CheckId::NumberAgreement, NumberSet, false); }

  void messages() {
    const CheckContext context({}, &russian_);
    // The message must name the required feminine form of the verb, not only the wrong one.
    const QList<Finding> g = CheckPage(context, 3, Page::Female, u"She stole it."_qs,
                                       u"Она утащил это."_qs, CheckSet().With(CheckId::Gender));
    QCOMPARE(g.size(), 1);
    QCOMPARE(g[0].message, u"Слово «утащил» не согласовано с «она»: нужно «утащила»"_qs);
    const QList<Finding> n =
        CheckPage(context, 3, Page::Male, u"x"_qs, u"5 овцы."_qs, CheckSet().With(CheckId::NumberAgreement));
    QCOMPARE(n.size(), 1);
    QCOMPARE(n[0].message, u"После «5» слово «овцы» не в той форме: нужно «овец»"_qs);
    // In "5 овцы." the digit is at 0 and a space at 1, so the finding starts at 2 and spans the
    // four letters of "овцы".
    QCOMPARE(std::tuple(n[0].start, n[0].length), std::tuple(qsizetype(2), qsizetype(4)));
    // Without a dictionary only the pronouns are judged.
    const CheckContext bare({});
    // Of the two faults, only "него" against "her" is a pronoun and is judged; the verb "утащил"
    // goes unjudged, so exactly one finding results.
    QCOMPARE(CheckPage(bare, 3, Page::Female, u"Because of her."_qs, u"Из-за него. Она утащил."_qs).size(), 1);
  }
};

QTEST_GUILESS_MAIN(AgreementChecksTest)
#include "agreement_checks_test.moc"
