#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The user's own word list: words the spelling takes as right besides the
// dictionary's. A UTF-8 text file, one word a line, no word twice; at most
// WordListMaxBytes bytes and WordListMaxWord characters a word. It is written
// with each line ended by LF; a list edited by hand may end its lines with
// CR LF and leave the last one unended. Anything else is a damaged list,
// refused whole. The one size limit holds for reading and writing alike: the
// editor never writes a list it would refuse to read.
//
//   "ёжик\nКельва\n"      two words
//   "ёжик\r\nКельва"      the same two words
//   "ёжик\n\n"            refused: an empty line
//
// A line may also give the model word its forms follow after a slash
// ("паучиха/муха"); the list itself takes it as one word.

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
// folder. False with error set when that fails or the list would grow past
// WordListMaxBytes; the old file then stays.
bool WriteWordList(const QString& path, const QStringList& words, QString& error);

// Adds word (listable) to the list at path as it is on disk now, so that
// words another editor or a hand edit put there meanwhile are kept: under
// the lock path + ".lock", the list is read, the word added when missing and
// the list written back. On success words is the list as written. False
// with error set (in Russian) when the lock cannot be had, the list on disk
// is damaged (it is then not written over), or the write fails.
bool AddToWordList(const QString& path, const QString& word, QStringList& words, QString& error);
