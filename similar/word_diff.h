#pragma once

#include <QList>
#include <QString>

// Word-level comparison of two English descriptions over the longest common
// subsequence of their words (dtl; only word_diff.cpp sees it).

// One step of turning a match's English into the current English: what the
// translator must change in the match's Russian text.
struct DiffToken {
  enum class Kind {
    Same,      // in both (the word compares equal; case and punctuation may differ)
    Inserted,  // in the current English only: to be added
    Removed,   // in the match's English only: to be taken out
  };
  Kind kind = Kind::Same;
  QString text;       // as in the current English; empty for Removed
  QString matchText;  // as in the match's English; empty for Inserted
  bool number = false;  // the word has a digit (a differing number when not Same)
  friend bool operator==(const DiffToken&, const DiffToken&) = default;
};

// The tokens' text of each kind put together rebuild both texts exactly:
// Same and Inserted give current, Same and Removed give match. A token is a
// word with what follows it (see TextTokens). Where a word was replaced the
// Removed token comes before the Inserted one.
//
// Two ways to the same kind of result (each a longest common subsequence,
// not always the same one): dtl's edit script, whose time grows with the
// texts' length times their distance, and the bit-vector alignment of
// lcs_length.h, whose time grows with the product of the lengths / 64. The
// default takes dtl where its cost is small (alike texts) and the bit
// vectors elsewhere (long unlike texts, where dtl needs tens of ms).
enum class DiffMethod { Fastest, EditScript, BitVector };
QList<DiffToken> WordDiff(const QString& current, const QString& match, DiffMethod method = DiffMethod::Fastest);
