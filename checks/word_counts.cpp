/*
 * Counts English words by Unicode word boundaries and sums them, per page and for both pages
 * together, into words whose page is translated and words left. The monster at FixedMonster is not
 * counted.
 */
#include "checks/word_counts.h"

#include <QTextBoundaryFinder>

#include "data/monster_table.h"

qsizetype WordCount(QStringView text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
  qsizetype count = 0;
  qsizetype from = 0;
  // Each segment between two boundaries counts once if it holds any letter or digit. For example,
  // "It sleeps." splits into "It", " ", "sleeps", "." and counts 2.
  for (qsizetype to = finder.toNextBoundary(); to >= 0; to = finder.toNextBoundary()) {
    for (qsizetype i = from; i < to; ++i)
      if (text[i].isLetterOrNumber()) {
        ++count;
        break;
      }
    from = to;
  }
  return count;
}

namespace {

// A page's words go to translated when its Russian is non-empty and to left otherwise, so
// translated + left always equals english.
void Add(WordCounts& counts, qsizetype words, bool translated) {
  counts.english += words;
  (translated ? counts.translated : counts.left) += words;
}

}  // namespace

WorkWordCounts CountWords(const WorkTexts& work) {
  WorkWordCounts c;
  for (int i = 0; i < work.monsters.size(); ++i) {
    if (i == FixedMonster) continue;
    const MonsterTexts& m = work.monsters[i];
    const qsizetype male = WordCount(m.englishMale);
    const qsizetype female = WordCount(m.englishFemale);
    Add(c.male, male, !m.russianMale.isEmpty());
    Add(c.female, female, !m.russianFemale.isEmpty());
  }
  // all is the field-by-field sum of the male and female counts.
  for (const WordCounts* page : {&c.male, &c.female}) {
    c.all.english += page->english;
    c.all.translated += page->translated;
    c.all.left += page->left;
  }
  return c;
}
