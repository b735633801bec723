/*
 * Tests sentence alignment at two levels. The data-driven test aligns an English text with its
 * Russian rendering through AlignTexts and turns the result into one string per English sentence:
 * the translation text it is surely given, or "-". The other test runs AlignSentences on every
 * pair of several length lists and checks that its beads tile both sides in order, whatever the
 * lengths.
 */
#include <QTest>

#include "sentences/sentence_align.h"

namespace {

// What each original sentence is given, "-" for nothing sure.
QStringList Translations(const QString& original, const QString& translation) {
  const TextAlignment alignment = AlignTexts(original, translation);
  QStringList out;
  // One entry per original sentence, so a wrong count of sentences also fails the comparison with
  // expected.
  for (int k = 0; k < alignment.original.size(); ++k) {
    const std::optional<SentenceSpan> span = alignment.TranslationOf(k);
    // The span indexes the translation itself, so mid cuts out the Russian text as written, inner
    // spaces included; an empty optional becomes "-".
    out.append(span ? translation.mid(span->start, span->length) : QStringLiteral("-"));
  }
  return out;
}

}  // namespace

class SentenceAlignTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textsWrittenForIt_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QStringList>("expected");
    // Four sentences over two paragraphs, each given exactly its own Russian sentence.
    QTest::newRow("one to one")
        << QStringLiteral("The ash goblin is a squat creature of the old mines. His bite festers for weeks unless "
                          "washed with vinegar. He fears dogs.\n\nIn winter he sleeps under a flat stone, wrapped in "
                          "stolen blankets.")
        << QStringLiteral("Пепельный гоблин — приземистое существо старых шахт. Его укус гноится неделями, если не "
                          "промыть его уксусом. Он боится собак.\n\nЗимой он спит под плоским камнем, завернувшись в "
                          "краденые одеяла.")
        << QStringList{"Пепельный гоблин — приземистое существо старых шахт.",
                       "Его укус гноится неделями, если не промыть его уксусом.", "Он боится собак.",
                       "Зимой он спит под плоским камнем, завернувшись в краденые одеяла."};
    // The middle sentence's span runs across two Russian sentences, so its text holds both with
    // the space between them.
    QTest::newRow("one to two")
        << QStringLiteral("He fears dogs. Hunters claim that he can hear a pin fall seven paces away, and that no "
                          "cage of wood can hold him for long. His eyes glow red in torchlight.")
        << QStringLiteral("Он боится собак. Охотники уверяют, что он слышит падение булавки за семь шагов. Ни одна "
                          "деревянная клетка не удержит его надолго. Его глаза светятся красным в свете факелов.")
        << QStringList{"Он боится собак.",
                       "Охотники уверяют, что он слышит падение булавки за семь шагов. Ни одна деревянная клетка не "
                       "удержит его надолго.",
                       "Его глаза светятся красным в свете факелов."};
    // Two sentences rendered as one: neither is given that one alone.
    QTest::newRow("two to one")
        << QStringLiteral("Every spring he sheds his skin among the lakes. He leaves the old skin lying there for "
                          "the crows to eat. Villagers leave honey on their doorsteps.")
        << QStringLiteral("Каждую весну он сбрасывает кожу у озёр и оставляет её там на поживу воронам. Крестьяне "
                          "оставляют мёд на порогах.")
        << QStringList{"-", "-", "Крестьяне оставляют мёд на порогах."};
    // By lengths alone the sentences near one left out might as well have
    // taken it in (two to one): only those further off are sure.
    QTest::newRow("a sentence left out")
        << QStringLiteral("The bog rat makes his home in the marshes, far from the roads of men. Dogs refuse to "
                          "follow his trail. He is said to fear fire above all else. Old maps of the white flats mark "
                          "his burrows with a cross, and trappers sell his teeth for twelve silver pieces apiece. "
                          "His eyes glow red.")
        << QStringLiteral("Болотный пасюк живёт на болотах, вдали от людских дорог. Собаки отказываются идти по его "
                          "следу. Старые карты белых равнин отмечают его норы крестом, а охотники продают его зубы по "
                          "двенадцать серебряков за штуку. Его глаза светятся красным.")
        << QStringList{"-", "-", "-", "-", "Его глаза светятся красным."};
    // Alike lengths, one sentence fewer: which one went is anybody's guess.
    QTest::newRow("not sure")
        << QStringLiteral("He bites. He kicks. He spits. He runs.")
        << QStringLiteral("Он кусает. Он лягается. Он бежит.")
        << QStringList{"-", "-", "-", "-"};
    // An empty translation leaves the one sentence with nothing sure.
    QTest::newRow("no translation") << QStringLiteral("He bites.") << QString() << QStringList{"-"};
  }
  void textsWrittenForIt() {
    QFETCH(QString, original);
    QFETCH(QString, translation);
    QFETCH(QStringList, expected);
    // Whole lists are compared, so both the number and the text of each entry must match.
    QCOMPARE(Translations(original, translation), expected);
  }

  // The beads cover both texts in order, whatever the lengths.
  void beadsCoverBothTexts() {
    // Single sentences, skewed lengths and equal runs; the double loop tries all 25 ordered pairs,
    // each list against itself too.
    const QList<QList<qsizetype>> lengths = {{10}, {40, 3, 3, 80}, {5, 5, 5, 5, 5, 5}, {100, 1}, {1, 1, 200}};
    for (const QList<qsizetype>& a : lengths)
      for (const QList<qsizetype>& b : lengths) {
        const QList<SentenceBead> beads = AlignSentences(a, b);
        // i and j are the next sentence not yet taken on each side; each bead must start exactly
        // there, so beads neither overlap nor leave gaps.
        int i = 0, j = 0;
        for (const SentenceBead& bead : beads) {
          QCOMPARE(bead.original, i);
          QCOMPARE(bead.translation, j);
          QVERIFY(bead.originalCount + bead.translationCount > 0);
          // A sure bead holds exactly one original sentence and at least one translated one.
          QVERIFY(!bead.sure || (bead.originalCount == 1 && bead.translationCount > 0));
          i += bead.originalCount;
          j += bead.translationCount;
        }
        // After the last bead both sides are used up.
        QCOMPARE(i, int(a.size()));
        QCOMPARE(j, int(b.size()));
      }
    // With no original sentences there are no beads at all, even with a translated sentence left
    // over.
    QVERIFY(AlignSentences({}, {5}).isEmpty());
  }
};

QTEST_GUILESS_MAIN(SentenceAlignTest)
#include "sentence_align_test.moc"
