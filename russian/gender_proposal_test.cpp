/*
 * Tests the English classification and the proposals built from it. english checks CompareEnglish
 * on four typical pairs. pronounsWithoutDictionary runs ProposeGenderChanges with an engine that
 * was never loaded, so only pronouns change. labelledSet runs every row of Set from male to female
 * and applies only the sure changes. It counts how many of them match the hand-written female text
 * and how many differing sentences end up equal to it, and prints every guess. toMale goes from
 * female to male with prepositions before "ней".
 */
#include <QTest>

#include "russian/gender_proposal.h"
#include "spell/spell_engine.h"

namespace {

// A labelled set of our own: a male translation, its English pair and the
// female translation written by hand. Sentences that differ otherwise in
// English and those naming another male are among them.
struct Labelled {
  // Male English text; the male Russian text is its translation.
  const char16_t* englishMale;
  // Female English text; the hand-written female Russian text is measured against it.
  const char16_t* englishFemale;
  const char16_t* russianMale;
  const char16_t* russianFemale;
};

// The rows cover several cases: pure pronoun swaps, sentences whose English also changes other
// words (king/queen), another male left as "him", and English that does not change ("It"). The
// last row has swapped English sexes and empty Russian. An empty Russian text has no sentences, so
// that row yields no change and nothing to reach.
const Labelled Set[] = {
    {u"He is very strong.", u"She is very strong.", u"Он очень сильный.", u"Она очень сильная."},
    {u"He stole the gold and ran away.", u"She stole the gold and ran away.", u"Он утащил золото и убежал.",
     u"Она утащила золото и убежала."},
    {u"Nobody knows where he came from. His eyes glow.", u"Nobody knows where she came from. Her eyes glow.",
     u"Никто не знает, откуда он пришёл. Его глаза горят.", u"Никто не знает, откуда она пришла. Её глаза горят."},
    {u"Everybody is afraid of him.", u"Everybody is afraid of her.", u"Все боятся его.", u"Все боятся её."},
    {u"He was born in the mountains.", u"She was born in the mountains.", u"Он родился в горах.",
     u"Она родилась в горах."},
    {u"Many adventurers died because of him.", u"Many adventurers died because of her.",
     u"Из-за него погибло много искателей приключений.", u"Из-за неё погибло много искателей приключений."},
    {u"He is ready to fight.", u"She is ready to fight.", u"Он готов к бою.", u"Она готова к бою."},
    {u"He went to the forest, where the dragon lived.", u"She went to the forest, where the dragon lived.",
     u"Он ушёл в лес, где жил дракон.", u"Она ушла в лес, где жил дракон."},
    {u"The rats follow him everywhere.", u"The rats follow her everywhere.", u"Крысы повсюду следуют за ним.",
     u"Крысы повсюду следуют за ней."},
    {u"He carried a huge axe.", u"She carried a huge axe.", u"Он нёс огромный топор.", u"Она несла огромный топор."},
    {u"He could kill anyone.", u"She could kill anyone.", u"Он мог убить кого угодно.", u"Она могла убить кого угодно."},
    {u"Give him gold and he will leave.", u"Give her gold and she will leave.", u"Дай ему золота, и он уйдёт.",
     u"Дай ей золота, и она уйдёт."},
    {u"He hates the dwarves. The dwarves hate him too.", u"She hates the dwarves. The dwarves hate her too.",
     u"Он ненавидит гномов. Гномы тоже ненавидят его.", u"Она ненавидит гномов. Гномы тоже ненавидят её."},
    {u"He told me that the king had died.", u"She told me that the king had died.",
     u"Он сказал мне, что король умер.", u"Она сказала мне, что король умер."},
    {u"He is feared by all. He was never defeated.", u"She is feared by all. She was never defeated.",
     u"Его боятся все. Он ни разу не был побеждён.", u"Её боятся все. Она ни разу не была побеждена."},
    {u"The goblin watches. He waits for the night.", u"The goblin watches. She waits for the night.",
     u"Гоблин следит. Он ждёт ночи.", u"Гоблин следит. Она ждёт ночи."},
    {u"He is the king of the rats.", u"She is the queen of the rats.", u"Он король крыс.", u"Она королева крыс."},
    {u"He is very dangerous and cunning.", u"She is very dangerous and cunning.", u"Он очень опасен и хитёр.",
     u"Она очень опасна и хитра."},
    {u"Himself a hunter, he knows every trail.", u"Herself a hunter, she knows every trail.",
     u"Сам охотник, он знает каждую тропу.", u"Сама охотница, она знает каждую тропу."},
    {u"He saw a dragon that flew over the hills.", u"She saw a dragon that flew over the hills.",
     u"Он увидел дракона, который летел над холмами.", u"Она увидела дракона, который летел над холмами."},
    {u"Old and tired, he still fights.", u"Old and tired, she still fights.", u"Старый и усталый, он всё ещё сражается.",
     u"Старая и усталая, она всё ещё сражается."},
    {u"The beast lives in caves. It eats bats.", u"The beast lives in caves. It eats bats.",
     u"Зверь живёт в пещерах. Он ест летучих мышей.", u"Зверь живёт в пещерах. Он ест летучих мышей."},
    {u"He spoke with the wizard, and the wizard cursed him.", u"She spoke with the wizard, and the wizard cursed her.",
     u"Он поговорил с волшебником, и волшебник проклял его.", u"Она поговорила с волшебником, и волшебник проклял её."},
    {u"He fought with him for a long time.", u"She fought with him for a long time.", u"Он долго сражался с ним.",
     u"Она долго сражалась с ним."},
    {u"He became a legend.", u"She became a legend.", u"Он стал легендой.", u"Она стала легендой."},
    {u"Nobody has seen him alive.", u"Nobody has seen her alive.", u"Никто не видел его живым.",
     u"Никто не видел её живой."},
    {u"He was sitting on a rock and singing.", u"She was sitting on a rock and singing.",
     u"Он сидел на камне и пел.", u"Она сидела на камне и пела."},
    {u"The ash wraith was first described by a priest who lost 5 fingers to him. Soldiers posted near the old mines "
     u"swear he once stole a whole wagon. Nobody has ever seen him eat acorns, yet he grows squat every year.",
     u"The ash wraith was first described by a priest who lost 5 fingers to her. Soldiers posted near the old mines "
     u"swear she once stole a whole wagon. Nobody has ever seen her eat acorns, yet she grows squat every year.",
     u"Пепельного призрака первым описал священник, который лишился из-за него 5 пальцев. Солдаты у старых шахт "
     u"клянутся, что однажды он утащил целую телегу. Никто не видел, чтобы он ел жёлуди, но каждый год он "
     u"становится всё приземистее.",
     u"Пепельного призрака первым описал священник, который лишился из-за неё 5 пальцев. Солдаты у старых шахт "
     u"клянутся, что однажды она утащила целую телегу. Никто не видел, чтобы она ела жёлуди, но каждый год она "
     u"становится всё приземистее."},
    {u"Her voice charms sailors.", u"His voice charms sailors.", u"", u""},
};

// Splits into raw token texts without lower-casing, so a word can be compared with its counterpart
// at the same index.
QStringList WordsOf(QStringView text) {
  QStringList words;
  for (const RussianToken& t : Tokens(text)) words += text.mid(t.start, t.length).toString();
  return words;
}

}  // namespace

class GenderProposalTest : public QObject {
  Q_OBJECT

  SpellEngine russian_;

 private Q_SLOTS:
  void initTestCase() { russian_.LoadDictionary(); }

  void english_data() {
    QTest::addColumn<QString>("male");
    QTest::addColumn<QString>("female");
    QTest::addColumn<int>("change");
    QTest::newRow("same") << u"It bites."_qs << u"It bites."_qs << int(EnglishChange::Same);
    // Every pronoun, possessive and reflexive swaps, so the result is Pronouns.
    QTest::newRow("pronouns") << u"He gave his sword to himself."_qs << u"She gave her sword to herself."_qs
                              << int(EnglishChange::Pronouns);
    QTest::newRow("another man left") << u"He hates him."_qs << u"She hates him."_qs << int(EnglishChange::SomePronouns);
    QTest::newRow("other words") << u"He is a king."_qs << u"She is a queen."_qs << int(EnglishChange::Other);
  }
  void english() {
    QFETCH(QString, male);
    QFETCH(QString, female);
    QFETCH(int, change);
    QCOMPARE(int(CompareEnglish(male, female, Sex::Male)), change);
  }

  // The pronouns need no dictionary; in the case of the word before them.
  void pronounsWithoutDictionary() {
    // A never-loaded engine stands for "off". The verb "пришёл" is therefore expected to stay as
    // written while the pronouns change.
    SpellEngine off;
    const QString ru = u"Из-за него. ЕГО меч. Он пришёл."_qs;
    const QList<GenderChange> c =
        ProposeGenderChanges(u"Because of him. His sword. He came."_qs, u"Because of her. Her sword. She came."_qs,
                             ru, Sex::Male, &off);
    // "него" after "Из-за" becomes "неё", and the capital "ЕГО" keeps its case as "ЕЁ".
    QCOMPARE(WithChanges(ru, c), u"Из-за неё. ЕЁ меч. Она пришёл."_qs);
    // The English and Russian texts have three sentences each and each English pair is Pronouns,
    // so every change is sure.
    for (const GenderChange& x : c) QVERIFY(x.sure);
  }

  // Sure changes are right and reach the hand-written text; every change
  // of a sentence whose English differs otherwise is a guess.
  void labelledSet() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    // sure counts the applied changes and sureRight those matching the wanted text. needing counts
    // sentences whose wanted text differs, and reached those the output equals.
    int sure = 0, sureRight = 0, needing = 0, reached = 0;
    QStringList guesses;
    for (const Labelled& l : Set) {
      const QString enMale = QString::fromUtf16(l.englishMale), enFemale = QString::fromUtf16(l.englishFemale);
      const QString ruMale = QString::fromUtf16(l.russianMale), ruFemale = QString::fromUtf16(l.russianFemale);
      const QList<GenderChange> changes = ProposeGenderChanges(enMale, enFemale, ruMale, Sex::Male, &russian_);
      QList<GenderChange> taken;
      // Only sure changes are applied; guesses are kept as text with their sentence for the
      // report.
      for (const GenderChange& c : changes)
        if (c.sure)
          taken += c;
        else
          guesses += c.before + u" → "_qs + c.after + u" («"_qs + ruMale.mid(c.sentence.start, c.sentence.length) + u"»)"_qs;
      const QString made = WithChanges(ruMale, taken);
      const QStringList before = WordsOf(ruMale), after = WordsOf(made), wanted = WordsOf(ruFemale);
      // Each change replaces one word with one word, so the token count must not change.
      QCOMPARE(after.size(), before.size());
      for (const GenderChange& c : taken) {
        ++sure;
        const qsizetype at = std::find_if(Tokens(ruMale).cbegin(), Tokens(ruMale).cend(),
                                          [&](const RussianToken& t) { return t.start == c.word.start; }) -
                             Tokens(ruMale).cbegin();
        // A sure change counts as right only when the wanted text has as many tokens and holds the
        // same token at that index.
        if (wanted.size() == before.size() && wanted.value(at) == after.value(at))
          ++sureRight;
        else
          qWarning("wrong sure change: %s -> %s", qPrintable(c.before), qPrintable(c.after));
      }
      const QList<TextSpan> sentences = SentenceSpans(ruMale), wantedSentences = SentenceSpans(ruFemale);
      const QList<TextSpan> madeSentences = SentenceSpans(made);
      // Sentences are compared by index up to the shorter of the two sentence lists.
      for (qsizetype s = 0; s < sentences.size() && s < wantedSentences.size(); ++s) {
        const QStringView from = QStringView(ruMale).mid(sentences[s].start, sentences[s].length);
        const QStringView to = QStringView(ruFemale).mid(wantedSentences[s].start, wantedSentences[s].length);
        // A sentence the hand-written text leaves as it was must also come out unchanged.
        if (from == to) {
          QCOMPARE(QStringView(made).mid(madeSentences[s].start, madeSentences[s].length), from);
          continue;
        }
        ++needing;
        if (s < madeSentences.size() && QStringView(made).mid(madeSentences[s].start, madeSentences[s].length) == to)
          ++reached;
        else
          qWarning("not reached: %s", qPrintable(QStringView(made).mid(madeSentences[s].start, madeSentences[s].length).toString()));
      }
    }
    // With nothing to measure, a ratio counts as 1, so a set with no sure change does not fail.
    const double precision = sure ? double(sureRight) / sure : 1, reach = needing ? double(reached) / needing : 1;
    qInfo("sure changes right: %d of %d (%.3f); sentences reached: %d of %d (%.3f); guesses: %lld", sureRight, sure,
          precision, reached, needing, reach, qsizetype(guesses.size()));
    for (const QString& g : guesses) qInfo("guessed: %s", qPrintable(g));
    // The bars hold at least 95% of sure changes right and 80% of differing sentences fully
    // reached.
    QVERIFY(precision >= 0.95);
    QVERIFY(reach >= 0.8);
  }

  // Female to male, and the preposition telling the case of "ней".
  void toMale_data() {
    QTest::addColumn<QString>("female");
    QTest::addColumn<QString>("male");
    // Each row's "ней" takes its case from the preposition before it: after "к" it becomes "нему",
    // and after "о" it becomes "нём".
    QTest::newRow("verb and pronoun") << u"Она шла к ней."_qs << u"Он шёл к нему."_qs;
    QTest::newRow("short and reflexive") << u"Она родилась сильна."_qs << u"Он родился силён."_qs;
    QTest::newRow("about her") << u"Все говорят о ней."_qs << u"Все говорят о нём."_qs;
  }
  void toMale() {
    if (!russian_.IsOn()) QSKIP("no Russian dictionary on this system");
    QFETCH(QString, female);
    QFETCH(QString, male);
    // One English sentence against one Russian sentence, with only the pronoun swapped, makes
    // every change of the row sure.
    const QList<GenderChange> c = ProposeGenderChanges(u"She did."_qs, u"He did."_qs, female, Sex::Female, &russian_);
    // All changes are applied, sure and guessed alike.
    QCOMPARE(WithChanges(female, c), male);
  }
};

QTEST_GUILESS_MAIN(GenderProposalTest)
#include "gender_proposal_test.moc"
