#pragma once

#include <QtGlobal>

#include "data/monster_table.h"

// The monster table that both game executables carry, as the reader finds it
// and as the sample game and the test images write it.
//
// It starts at GameTableOffset: MonsterCount entries of GameEntrySize bytes,
// in the order of Monsters.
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

inline constexpr qint64 GameTableOffset = 1613204;  // 0x189D94
inline constexpr int GameEntrySize = 136;
inline constexpr qint64 GameTableSize = qint64(MonsterCount) * GameEntrySize;
inline constexpr qint64 GameTableEnd = GameTableOffset + GameTableSize;

// The pointer fields of an entry, as their byte offset in it.
enum class GameField : int { Name = 0, Male = 128, Female = 132 };

// Where field of entry monster starts in the file.
inline constexpr qint64 GameFieldOffset(int monster, GameField field) {
  return GameTableOffset + qint64(monster) * GameEntrySize + int(field);
}

// An address of ADOM.exe lies 2048 bytes past its file offset; one of
// KELVA.exe too up to 1835008, and 206848 bytes past it above that.
inline constexpr qint64 AdomOffset(qint32 pointer) { return qint64(pointer) - 2048; }
inline constexpr qint64 KelvaOffset(qint32 pointer) {
  return pointer > 1835008 ? qint64(pointer) - 206848 : qint64(pointer) - 2048;
}

// The inverses: the pointer that leads to a file offset. Where both of
// KELVA.exe's rules reach the offset, the upper one is used.
inline constexpr qint32 AdomPointer(qint64 offset) { return qint32(offset + 2048); }
inline constexpr qint32 KelvaPointer(qint64 offset) {
  return offset + 206848 > 1835008 ? qint32(offset + 206848) : qint32(offset + 2048);
}
