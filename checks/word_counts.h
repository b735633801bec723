#pragma once

#include <QStringView>
#include <QtGlobal>

#include "checks/checks.h"

// How much of the work is done, in English words: what the translator has
// to read, has read and has left.

// The words of text, by the Unicode rules of word boundaries (a segment
// holding a letter or a digit is a word: "don't", "3rd" and "well-known"'s
// parts count as the rules part them).
qsizetype WordCount(QStringView text);

struct WordCounts {
  qint64 english = 0;     // English words of every description
  qint64 translated = 0;  // of those whose Russian text is not empty
  qint64 left = 0;        // of the rest: english - translated
  friend bool operator==(const WordCounts&, const WordCounts&) = default;
};

struct WorkWordCounts {
  WordCounts all;
  WordCounts male;
  WordCounts female;
  friend bool operator==(const WorkWordCounts&, const WorkWordCounts&) = default;
};

// The counts of work; FixedMonster, which the translation leaves alone, is
// not counted (as in the progress count).
WorkWordCounts CountWords(const WorkTexts& work);
