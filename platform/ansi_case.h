#pragma once

#include <cstdint>

// AnsiLowerCase's rule (platform/code_page.h) byte by byte: the lower-case
// byte of each of the 256, for a caller that folds the case as it scans
// instead of copying a text.
const std::uint8_t* AnsiLowerBytes();

// The reverse rule, AnsiUpperCase's: the upper-case byte of each of the 256
// (Latin a-z, the Cyrillic letters of code page 1251, ё included); a byte
// whose capital the page lacks (µ) stays.
const std::uint8_t* AnsiUpperBytes();

// How a search compares bytes: each of the 256 maps to the byte it is
// compared as. Without matchCase a letter compares as its lower-case byte;
// with yoIsE ё and Ё compare as е and Е (after that, so that all four are
// one without matchCase).
const std::uint8_t* AnsiFoldBytes(bool matchCase, bool yoIsE);

// True for a byte that is part of a word: Latin and Cyrillic letters of the
// code page and the digits 0-9. Signs, spaces, line breaks, µ and the rest
// are not.
bool IsAnsiWordByte(std::uint8_t byte);
