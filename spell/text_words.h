#pragma once

#include <QList>
#include <QStringView>

// The words of a Russian text that the spelling is checked on.
//
// A word is a run of letters, inner hyphens joining runs ("кто-нибудь") and
// inner apostrophes kept. A word with no Cyrillic letter (a Latin name, a
// code) or one that touches a digit ("5-й", "x2") is not checked.
struct WordSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

QList<WordSpan> CheckedWords(QStringView text);

// The span of the checked word at or just before position (a cursor right
// after a word's last letter still is on it), or one of length 0.
WordSpan CheckedWordAt(QStringView text, qsizetype position);
