#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "data/monster_table.h"
#include "platform/ansi_string.h"
#include "similar/word_diff.h"

// The closest English descriptions already translated: for the description
// the translator is on, the other descriptions whose English is most alike,
// each with its Russian text and what differs, so that a translation is
// taken and mended rather than typed again.
//
// Inputs are plain values, never the process-wide table, so the work and
// read-only memories (other translation files, PO files) are searched
// alike:
//
//   english   the game's English descriptions, [monster][page]; indexed once
//             (SimilarTexts), as they do not change while the program runs.
//   memory    a set of Russian descriptions, [monster][page], named by its
//             source. The work is the memory with an empty source; the
//             description being translated is never its own match in the
//             work, but is in another memory (an older translation of the
//             same English).
//
// Similarity is over words (TextTokens: case and punctuation do not count):
// score = 2 * common / (m + n), m and n the two word counts, common the
// larger of the longest common subsequence of the two word sequences and
// the words of the sentences both have alike wherever they stand (so that
// a text whose paragraphs or sentences moved keeps its score; percent 100
// only for the same words in the same order). A description is listed when
// its score is at least MatchThreshold, no more than RelativeCut below the
// best row's, and it has a non-empty Russian text in some memory; the same
// monster's other page of the work is listed whenever it has a Russian
// text, whatever its score (marked otherPageOnly below the threshold). At
// most MatchLimit rows, best first, the other page ranked as if GenderMargin
// lower; equal ranks: the work before other memories (in the order given),
// then the same monster's other page, then by monster and page. A memory
// whose Russian text for a description equals one already listed for it
// adds no row.
//
// Speed: an inverted index of the words gives, for every description, the
// count of words it shares with the query (an upper bound of the LCS, so
// lengths too unlike are never scored); the exact LCS (bit vectors with the query as the pattern,
// lcs_length.h) is computed only for descriptions whose bound could still
// reach the rows kept, best bound first, and stops as soon as what it has
// found plus the most the rest could add cannot reach them. A lookup over
// long texts (some million machine words of work) is split over up to four
// threads of the pool. The index is built once, in time growing with the
// English texts' length (QTextBoundaryFinder); a lookup costs no tokenizing
// but of the rows it returns. Over the largest table of like texts (830 of
// the limit's length, each sharing nearly every word with every other, so
// the bound prunes nothing) one lookup takes tens of milliseconds; over a
// game's own descriptions, far shorter, well under one.
//
// A panel calls it as
//   SimilarTexts index(englishOfTheGame);                 // once
//   QList<SimilarRow> rows = index.Find(monster, page, {QString(), workRussian}, extraMemories);
// and shows for each row its source, list row (monster + 1), page,
// percent, the diff (Inserted and Removed marked, number set on a
// differing number) and the Russian text.

enum class TextPage { Male = 0, Female = 1 };

// [monster][page]: page 0 male, 1 female. Code page 1251, as the table.
using PageTexts = std::array<std::array<AnsiString, 2>, MonsterCount>;

struct TextMemory {
  QString source;  // empty for the work; else what the rows show (a file name)
  PageTexts russian;
};

// Chosen on the labelled set of the sample game (similar_texts_test): at 0.6
// every description made from another keeps its origin listed, and 94 % of
// those made from nothing list no other monster.
inline constexpr double MatchThreshold = 0.6;
inline constexpr int MatchLimit = 10;
// Rows scoring this much below the best are not listed (in template prose
// every text is loosely like every other: ten rows at 60 % under one at
// 95 % only hide it).
inline constexpr double RelativeCut = 0.2;
// Points the same monster's other page ranks below its score: the
// translator of one page wants that gender's forms.
inline constexpr double GenderMargin = 0.05;

struct SimilarRow {
  QString source;  // the memory's source, empty for the work
  int monster = 0; // 0..MonsterCount-1
  TextPage page = TextPage::Male;
  double score = 0;  // 0..1
  int percent = 0;   // the score in per cent, rounded; 100 only for the same words
  bool numbersDiffer = false;  // a number of one English is not in the other
  QList<DiffToken> diff;       // from this row's English to the current English
  AnsiString russian;          // the memory's Russian text, as stored
  // The same monster's other page of the work, listed below the threshold
  // only because it is that: no match of its own.
  bool otherPageOnly = false;
};

class SimilarTexts {
 public:
  explicit SimilarTexts(const PageTexts& english);

  // The rows for the description (monster, page), over work and then the
  // extra memories in their order. Empty for a monster out of range.
  QList<SimilarRow> Find(int monster, TextPage page, const TextMemory& work,
                         const QList<TextMemory>& extra = {}) const;

  // The score of two descriptions of the index.
  double Score(int monster, TextPage page, int otherMonster, TextPage otherPage) const;

 private:
  struct Entry {
    std::vector<int> words;                 // word ids in text order
    std::vector<std::pair<int, int>> bag;   // (word id, count), in order of first use
    // (hash of its word ids, its word count) of each sentence, sorted.
    std::vector<std::pair<size_t, int>> sentences;
  };
  // The words of the sentences the two have alike (the same words in the
  // same order), wherever each stands.
  static int SharedSentenceWords(const Entry& a, const Entry& b);
  struct Posting {
    int entry;
    int count;
  };
  const Entry& At(int monster, TextPage page) const { return entries_[size_t(2 * monster + int(page))]; }

  PageTexts english_;
  int idCount_ = 0;
  std::vector<Entry> entries_;              // 2 * monster + page
  std::vector<std::vector<Posting>> postings_;  // by word id
};
