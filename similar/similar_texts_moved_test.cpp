#include <QTest>

#include "platform/code_page.h"
#include "sentences/sentence_split.h"
#include "similar/similar_texts.h"
#include "tools/sample_game.h"

namespace {

constexpr int EntryCount = 2 * MonsterCount;

TextMemory AllTranslated() {
  TextMemory memory;
  for (int i = 0; i < MonsterCount; ++i)
    for (int page = 0; page < 2; ++page) memory.russian[size_t(i)][size_t(page)] = QByteArray::number(i) + (page ? " f" : " m");
  return memory;
}

QString SwapFirstParagraphs(const QString& text) {
  QStringList paragraphs = text.split(QStringLiteral("\n\n"));
  paragraphs.swapItemsAt(0, 1);
  return paragraphs.join(QStringLiteral("\n\n"));
}

QString DropMiddleSentence(const QString& text) {
  const QList<SentenceSpan> spans = SplitSentences(text);
  const SentenceSpan& s = spans[spans.size() / 2];
  QString out = text;
  out.remove(s.start, s.end() < out.size() && out[s.end()] == u' ' ? s.length + 1 : s.length);
  return out;
}

}  // namespace

class SimilarTextsMovedTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A text whose paragraphs or sentences moved shares every word with its
  // source: it scores as the same words, whatever their order.
  void movedSentencesScoreAsTheirWords() {
    PageTexts english;
    english[0][0] = "The grey beast sleeps by day. It hunts at night.\r\n\r\nIts bite festers for weeks. No cage holds it.";
    english[1][0] = "Its bite festers for weeks. No cage holds it.\r\n\r\nThe grey beast sleeps by day. It hunts at night.";
    english[2][0] = "The grey beast sleeps by day. It hunts at night. Its bite festers for weeks. No cage holds it.";
    const SimilarTexts index(english);
    QCOMPARE(index.Score(0, TextPage::Male, 1, TextPage::Male), 1.0);
    QCOMPARE(index.Score(0, TextPage::Male, 2, TextPage::Male), 1.0);
    const QList<SimilarRow> rows = index.Find(0, TextPage::Male, AllTranslated());
    QCOMPARE(rows.size(), 3);  // and the other page, translated
    // Only the same words in the same order are 100 %.
    for (const SimilarRow& row : rows.first(2)) QCOMPARE(row.percent, row.monster == 2 ? 100 : 99);
  }

  // On the Female page another monster's female text within GenderMargin
  // of this monster's male text ranks above it; far below the best, rows
  // go, but the other page, marked when it is no match of its own.
  void otherPageRanksBelowThisPagesFormsAndRowsFarBelowGo() {
    PageTexts english;
    const QByteArray base = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                            "sixteen seventeen eighteen nineteen twenty";
    english[0][1] = base;
    english[0][0] = base + " x y";                  // 20 of 21 words each: 0.952
    english[1][1] = base + " x y z";                // 0.930: within the margin
    english[2][1] = base.left(base.indexOf(" sixteen")) + " a b c d e f g h i j";  // 15 of 25: 0.667
    const SimilarTexts index(english);
    QList<SimilarRow> rows = index.Find(0, TextPage::Female, AllTranslated());
    QCOMPARE(rows.size(), 2);  // monster 2 is more than RelativeCut below
    QCOMPARE(rows[0].monster, 1);
    QCOMPARE(rows[1].monster, 0);
    QVERIFY(!rows[1].otherPageOnly);
    // Beyond the margin the other page is first again.
    english[1][1] = base + " x y z w v";
    rows = SimilarTexts(english).Find(0, TextPage::Female, AllTranslated());
    QCOMPARE(rows[0].monster, 0);
    // Unlike: listed last, as the other page only.
    english[0][0] = "nothing alike at all";
    rows = SimilarTexts(english).Find(0, TextPage::Female, AllTranslated());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].monster, 1);
    QVERIFY(!rows[0].otherPageOnly);
    QCOMPARE(rows[1].monster, 0);
    QVERIFY(rows[1].otherPageOnly);
  }

  // Planted into unrelated texts of the prose sample: a description with
  // its first two paragraphs swapped, and one with a sentence left out; the
  // source must be among the first three rows.
  void plantedMovesAndDropsAreFound() {
    std::vector<QString> texts(EntryCount);
    for (int e = 0; e < EntryCount; ++e) texts[size_t(e)] = SampleDescription(e / 2, e % 2 == 0);
    struct Plant {
      int entry;
      int source;
      const char* kind;
    };
    std::vector<Plant> plants;
    int next = 1;  // query entries: female texts made from nothing, in turn
    const auto queryEntry = [&] {
      while (next % 5 == 0 || SampleTextOrigin(next, false).relation != SampleRelation::None) ++next;
      return 2 * next++ + 1;
    };
    for (int i = 0; i < MonsterCount && plants.size() < 20; ++i) {
      const QString& source = texts[size_t(2 * i)];
      if (!source.contains(QStringLiteral("\n\n"))) continue;
      const int entry = queryEntry();
      texts[size_t(entry)] = SwapFirstParagraphs(source);
      plants.push_back({entry, 2 * i, "swapped"});
    }
    for (int i = 3; i < MonsterCount && plants.size() < 40; i += 7) {
      const QString& source = texts[size_t(2 * i)];
      if (SplitSentences(source).size() < 5) continue;
      const int entry = queryEntry();
      texts[size_t(entry)] = DropMiddleSentence(source);
      plants.push_back({entry, 2 * i, "dropped"});
    }
    PageTexts english;
    for (int e = 0; e < EntryCount; ++e) english[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(texts[size_t(e)]);
    const SimilarTexts index(english);
    const TextMemory work = AllTranslated();
    int found = 0;
    QStringList misses;
    for (const Plant& p : plants) {
      const QList<SimilarRow> rows = index.Find(p.entry / 2, TextPage(p.entry % 2), work);
      qsizetype at = rows.size();
      for (qsizetype k = 0; k < rows.size(); ++k)
        if (2 * rows[k].monster + int(rows[k].page) == p.source) {
          at = k;
          break;
        }
      found += at < 3;
      if (at >= 3)
        misses.append(QStringLiteral("%1 %2 at %3 of %4 (first %5 %)").arg(QLatin1String(p.kind)).arg(p.source).arg(at).arg(rows.size()).arg(rows.isEmpty() ? 0 : rows[0].percent));
    }
    const double share = double(found) / double(plants.size());
    qInfo("planted moves and drops: %zu, source in the first three %.3f", plants.size(), share);
    for (const QString& m : misses) qInfo("  %s", qPrintable(m));
    QCOMPARE(plants.size(), size_t(40));
    QVERIFY(share >= 0.9);
  }
};

QTEST_GUILESS_MAIN(SimilarTextsMovedTest)
#include "similar_texts_moved_test.moc"
