#pragma once

#include <QByteArray>

// A text of the program: single-byte characters of the ANSI code page 1251.
// The empty string stands for an absent text; lengths and limits count bytes.
// Line breaks inside a text are CR LF.
using AnsiString = QByteArray;
