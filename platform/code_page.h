#pragma once

#include <QString>
#include <cstdint>

#include "platform/ansi_string.h"

// Conversions between the three character sets the program meets:
//   OEM  - code page 866, used inside the game executables and translation files;
//   ANSI - code page 1251, the program's own texts (AnsiString);
//   Unicode - QString, at the widget boundary only.
//
// OEM <-> ANSI is one byte to one byte. A character the other page lacks
// becomes a visible stand-in of similar look (a box-drawing line becomes
// '-', '|' or '+', a guillemet '<' or '>', a long dash '-'), never NUL or a
// control character, so such a character does not survive a round trip.

// Converts n bytes of buf from OEM to ANSI in place.
void OemToAnsiBuff(char* buf, qsizetype n);
// Converts n bytes from OEM to ANSI while copying them from `from` to `to`
// (the same buffer or one apart from it), each byte first XORed with mask. The reader
// of scrambled files unscrambles and converts in this one pass.
void OemToAnsiCopy(const char* from, char* to, qsizetype n, std::uint8_t mask = 0);
// The reader's one pass over a stored text: unscrambles (XOR mask) and
// converts from OEM to ANSI while copying from `from` to `to` (the same
// buffer or one apart from it), up to the first byte that unscrambles to
// zero, which ends the text. Returns the text's length: the position of that
// byte, or n when there is none. Nothing is written from that position on.
qsizetype OemToAnsiText(const char* from, char* to, qsizetype n, std::uint8_t mask);

// Converts n bytes from ANSI to OEM while copying them from `from` to `to`
// (the same buffer or one apart from it), each byte XORed with mask afterwards: the
// writer of scrambled files converts and scrambles in this one pass.
void AnsiToOemCopy(const char* from, char* to, qsizetype n, std::uint8_t mask = 0);
// Converts n bytes of buf from ANSI to OEM in place.
void AnsiToOemBuff(char* buf, qsizetype n);

char OemToAnsiChar(char c);
char AnsiToOemChar(char c);
// The Unicode character of an OEM byte, as code page 866 shows it.
QChar OemCharToUnicode(char c);

// ANSI -> Unicode. Every byte maps to one character; 0x98, which code page
// 1251 leaves undefined, shows as '?'.
QString AnsiToUnicode(const AnsiString& text);
// Unicode -> ANSI. A character code page 1251 lacks becomes '?', as an ANSI
// edit control would hold it (a surrogate pair gives one '?'). U+0000 stays
// a zero byte, so that a caller may refuse it.
AnsiString UnicodeToAnsi(const QString& text);
// The same for a text the user typed or pasted into a widget: U+0000 too
// becomes '?', since the zero byte would end the text where it is stored.
AnsiString TypedUnicodeToAnsi(const QString& text);

// Lower-cases an ANSI text as the Russian locale does: Latin A-Z, the
// Cyrillic letters of code page 1251 (Ё and the non-Russian ones included).
AnsiString AnsiLowerCase(const AnsiString& text);
// Upper-cases it by the same rule, the other way round (ё becomes Ё).
AnsiString AnsiUpperCase(const AnsiString& text);
