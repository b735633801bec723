#pragma once

#include <QString>

#include "platform/ansi_string.h"

// Line breaks between the table (ANSI, CR LF) and a memo widget (Unicode,
// whose plain text separates lines with '\n').

// Rewrites the line breaks of text: a CR LF pair stays, every other CR and
// every other LF becomes CR LF (so LF CR gives two line breaks).
AnsiString NormalizeLineBreaks(const AnsiString& text);

// The memo text for a table text: line breaks normalized, then each CR LF
// as one '\n'.
QString MemoTextFromAnsi(const AnsiString& text);

// The table text for a memo's plain text: each '\n' (and U+2028, U+2029) as
// CR LF; a character code page 1251 lacks, and U+0000, becomes '?'.
AnsiString AnsiFromMemoText(const QString& plain);
