#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/ansi_string.h"

class QIODevice;

// Reads the monsters' names and English descriptions from the game's two
// executables, which the program only ever reads.
//
// Both carry the game's monster table at GameTableOffset: MonsterCount
// entries of GameEntrySize bytes, in the order of Monsters.
//
//   bytes of an entry   field                          used from
//   0-3                 pointer to the name            both executables
//   4-127               (not read)
//   128-131             pointer to the male text       ADOM.exe only
//   132-135             pointer to the female text     ADOM.exe only
//
// A pointer is a signed 32-bit little-endian address in the game's address
// space (AdomOffset / KelvaOffset turn it into a file offset), where a
// zero-terminated string of OEM characters lies.
//
// The reader never fails on the contents: a pointer outside the file gives
// the empty text, a string that runs into the end of the file ends there, and
// a table cut short reads as pointers 0 (so empty texts) from the cut on.

inline constexpr qint64 GameTableOffset = 1613204;  // 0x189D94
inline constexpr int GameEntrySize = 136;
// The longest string taken; a longer one is cut to its first GameStringLimit bytes.
inline constexpr int GameStringLimit = 8192;

inline constexpr char AdomFileName[] = "ADOM.exe";
inline constexpr char KelvaFileName[] = "KELVA.exe";

inline qint64 AdomOffset(qint32 pointer) { return qint64(pointer) - 2048; }
inline qint64 KelvaOffset(qint32 pointer) {
  return pointer > 1835008 ? qint64(pointer) - 206848 : qint64(pointer) - 2048;
}

// Reads a string at the current position of file: bytes up to a zero byte or
// GameStringLimit bytes, whichever comes first, converted from OEM to ANSI.
AnsiString ReadGameString(QIODevice& file);

// Fills Name_Eng, Name_Rus, Text_Eng_Male and Text_Eng_Female of all
// Monsters from "ADOM.exe" and "KELVA.exe" in dir (found without regard to
// case). When either cannot be opened, shows why (ADOM.exe is tried first),
// touches no record and returns false.
bool LoadGameNames(const QString& dir);
// The same, in the current directory.
bool LoadGameNames();
