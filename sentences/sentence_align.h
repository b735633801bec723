#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "sentences/sentence_split.h"

// Which sentences of a translation render which of the original: the
// length-based alignment of Gale and Church (1993). Sentences are taken in
// order, in beads of one original sentence to one, one to two, two to one,
// or one to none (and none to one); a bead's cost is how unlikely its
// lengths are for a translation of it (the translation's length about the
// original's times the texts' own ratio, its spread growing with the
// length) plus how rare the bead's kind is, and the alignment is the
// cheapest sequence of beads over both texts.
//
// Written here because no packaged library aligns sentences from C++ (the
// aligners are programs: hunalign, bleualign). The texts are descriptions
// of a few dozen sentences at most, so the whole table is kept.
//
// An alignment that is not sure is not used: an original sentence gets its
// translation only when the best alignment puts it in a bead of its own
// (one to one or one to two) and every alignment that gives it another
// translation, or none, is far less likely (SureMargin).

struct SentenceBead {
  int original = 0;        // first original sentence
  int originalCount = 0;   // 0, 1 or 2
  int translation = 0;     // first sentence of the translation
  int translationCount = 0;  // 0, 1 or 2
  bool sure = false;       // the translation of `original` (originalCount 1) is sure
  friend bool operator==(const SentenceBead&, const SentenceBead&) = default;
};

// How much less likely, in natural log, every other choice for a sentence
// must be than the best for it to be sure.
inline constexpr double SureMargin = 3.0;

// The beads covering both lists of sentence lengths (in characters), in
// order. Empty when either list is.
QList<SentenceBead> AlignSentences(const QList<qsizetype>& original, const QList<qsizetype>& translation);

// A text and its translation, split (sentence_split.h) and aligned.
struct TextAlignment {
  QList<SentenceSpan> original;
  QList<SentenceSpan> translation;
  QList<SentenceBead> beads;
  // The sure translation of original sentence k: its span in the
  // translation (two sentences of a one-to-two bead as one span).
  std::optional<SentenceSpan> TranslationOf(int k) const;
};
TextAlignment AlignTexts(QStringView original, QStringView translation);
// The same with the original's sentences already split.
TextAlignment AlignTexts(const QList<SentenceSpan>& original, QStringView translation);
