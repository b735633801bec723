#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The words of an English description as the similarity search compares
// them: word boundaries from QTextBoundaryFinder (Unicode word rules), each
// word with the characters after it up to the next word, so that the tokens
// of a text, put back together, are the text.
//
// The first token holds what comes before the first word, when anything
// does; its key is empty. Every other token's key is its word case-folded,
// with only its letters and digits: "Goblin's" and "goblins" compare equal,
// "goblin," and "Goblin" too.
struct TextToken {
  qsizetype start = 0;   // in the text
  qsizetype length = 0;  // the word and what follows it up to the next word
  QString key;           // empty only for the text before the first word
  bool number = false;   // the word has a digit
};

QList<TextToken> TextTokens(QStringView text);
