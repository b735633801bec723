#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The user's own word list: words the spelling takes as right besides the
// dictionary's. A UTF-8 text file, one word a line, each line ended by LF,
// no word twice; at most WordListMaxBytes bytes and WordListMaxWord
// characters a word. Anything else is a damaged list, refused whole.
//
//   "ёжик\nКельва\n"      two words
//   "ёжик\n\n"            refused: an empty line
//   "ёжик"                refused: the last line not ended

inline constexpr qint64 WordListMaxBytes = 1 << 20;
inline constexpr int WordListMaxWord = 100;

// Where the list lives: the user's application data folder.
QString PersonalWordListPath();

// True when word may stand in the list: non-empty, at most WordListMaxWord
// characters, no white space, no control or unassigned character.
bool IsListableWord(const QString& word);

// Reads a list from device. On success returns true and fills words; else
// returns false, sets error to why (in Russian) and leaves words empty.
bool ReadWordList(QIODevice& device, QStringList& words, QString& error);
// The same from path; a missing file is an empty list.
bool ReadWordList(const QString& path, QStringList& words, QString& error);

// Writes words (each listable, none twice) to path atomically, creating its
// folder. False with error set when that fails; the old file then stays.
bool WriteWordList(const QString& path, const QStringList& words, QString& error);
