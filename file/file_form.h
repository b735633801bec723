#pragma once

#include <QChar>
#include <QString>

// The one rule of what the translation file (translation_file.h) holds:
// what it makes of the characters typed into a Russian text. The marks on
// the panes, the PO import's warnings, the replacements and the checks all
// go by it. A text goes to the file as Unicode -> ANSI (a character code page
// 1251 lacks becomes '?') -> OEM (a character code page 866 lacks becomes a
// stand-in); a character the file holds is one that survives both steps
// unchanged, so that the file and the game show it as typed.

// The character the file holds for c, as code page 866 shows it: c itself
// when the file holds it. Either half of a surrogate pair gives '?' (the pair
// is one '?').
QChar FileFormOf(QChar c);
inline bool FileHolds(QChar c) { return FileFormOf(c) == c; }

// What a character the file cannot hold is best replaced with so that the
// Russian text still reads well: a straight quote for every kind of quote,
// a hyphen for every dash, three dots for the ellipsis, and the like. For a
// character without such a replacement, its file form; empty for the soft
// hyphen. Every character of the result is held by the file. For a character
// the file holds, that character.
QString ReplacementOf(QChar c);

// text with every character the file cannot hold put through ReplacementOf
// (a surrogate pair as one character).
QString WithReplacements(const QString& text);

// How many characters of text the file cannot hold (a surrogate pair counts once).
qsizetype UnheldCount(const QString& text);
