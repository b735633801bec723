#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "sentences/sentence_split.h"
#include "similar/similar_texts.h"

// The repeated sentences: for one English sentence of a description, the
// closest English sentences of the other translated descriptions (and of
// the memories), each with the Russian sentence that renders it, so that a
// sentence shared by otherwise different texts is translated once.
//
// Sentences are the English texts' (SplitSentences); a match's Russian
// sentence is the one a sure alignment of its description's English and
// Russian sentences gives it (sentence_align.h), and a match without one is
// not listed. Similarity is over words as for whole texts (2 * LCS / (m + n)
// over TextTokens' keys), listed from SentenceThreshold, at most
// SentenceLimit rows, best first; equal scores: the same page as the
// query's first (its pronouns), then by monster, page and place, and for
// one sentence the work before other memories. The query's own description
// in the work is no match; one Russian sentence is listed once, at its best.
//
// Speed: an inverted index of the sentences' words bounds each sentence's
// score by the words it shares with the query, so only sentences that may
// reach the threshold are scored exactly (bit-vector LCS), and only the
// descriptions of the best of them are aligned, each once per lookup. The
// index is built once, in the background, in time growing with the English
// texts' length.

inline constexpr double SentenceThreshold = 0.75;
inline constexpr int SentenceLimit = 5;

struct SentenceRow {
  QString source;   // the memory's source, empty for the work
  int monster = 0;  // 0..MonsterCount-1
  TextPage page = TextPage::Male;
  int sentence = 0;    // the English sentence's place in its description
  double score = 0;    // 0..1
  int percent = 0;     // 100 only for the same words
  bool numbersDiffer = false;
  QList<DiffToken> diff;  // from this row's English sentence to the query's
  QString english;        // this row's English sentence
  AnsiString russian;     // its Russian sentence, as stored
};

class SimilarSentences {
 public:
  explicit SimilarSentences(const PageTexts& english);

  // The English sentences of (monster, page), in the text as Unicode.
  const QList<SentenceSpan>& Sentences(int monster, TextPage page) const;
  QString SentenceText(int monster, TextPage page, int sentence) const;

  // The rows for sentence `sentence` of the description (monster, page).
  // Empty for a place out of range.
  QList<SentenceRow> Find(int monster, TextPage page, int sentence, const TextMemory& work,
                          const QList<TextMemory>& extra = {}) const;

  int SentenceCount() const { return int(sentences_.size()); }

 private:
  struct Sentence {
    int entry;   // 2 * monster + page
    int place;   // in the entry's sentences
    std::vector<int> words;
  };
  struct Posting {
    int sentence;
    int count;
  };

  std::vector<QString> texts_;                  // by entry, Unicode
  std::vector<QList<SentenceSpan>> spans_;      // by entry
  std::vector<int> first_;                      // by entry: its first sentence in sentences_
  std::vector<Sentence> sentences_;
  std::vector<std::vector<Posting>> postings_;  // by word id
  int idCount_ = 0;
};
