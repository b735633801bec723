#pragma once

#include <QByteArray>
#include <QtEndian>

#include "data/game_catalogue.h"
#include "data/monster_table.h"

// How fuzz_game_catalogue turns its input into the two executables, and back
// (the seed writer uses both directions).
//
// Input:  u32 LE split | ADOM.exe part (split % (rest + 1) bytes) | KELVA.exe part
// Part:   u8 flags | u16 LE t | t bytes of table | string area
//
// An image is GameImageSize bytes of background: the string area is placed at
// offset 0 (where pointer 2048 leads), the t table bytes at GameTableOffset.
//   flags bit 0: cut the file right after the t table bytes (a table cut short)
//   flags bit 1: append the string area after the table, so a string can run
//                into the end of the file
//   flags bit 2: background 'x' instead of zero: strings that never end
namespace game_input {

inline constexpr qint64 TableSize = GameTableSize;
inline constexpr qint64 GameImageSize = GameTableEnd;

enum Flags : quint8 { CutAfterTable = 1, StringsAtEnd = 2, EndlessBackground = 4 };

// Builds the image of part into image, reusing its storage.
inline void BuildImage(const QByteArray& part, QByteArray& image) {
  const quint8 flags = part.size() > 0 ? quint8(part[0]) : 0;
  const qint64 declared = part.size() >= 3 ? qFromLittleEndian<quint16>(part.constData() + 1) : 0;
  const qint64 rest = qMax<qint64>(0, part.size() - 3);
  const qint64 t = qMin(qMin(declared, rest), TableSize);
  const QByteArray table = part.mid(3, t);
  const QByteArray strings = part.mid(3 + t).left(GameTableOffset);

  image.fill((flags & EndlessBackground) ? 'x' : '\0', GameImageSize);
  image.replace(0, strings.size(), strings);
  image.replace(GameTableOffset, table.size(), table);
  if (flags & CutAfterTable) image.truncate(GameTableOffset + t);
  else if (flags & StringsAtEnd) image.append(strings);
}

inline QByteArray MakePart(quint8 flags, const QByteArray& table, const QByteArray& strings) {
  char head[3] = {char(flags), 0, 0};
  qToLittleEndian(quint16(table.size()), head + 1);
  return QByteArray(head, 3) + table + strings;
}

inline QByteArray MakeInput(const QByteArray& adomPart, const QByteArray& kelvaPart) {
  char head[4];
  qToLittleEndian(quint32(adomPart.size()), head);
  return QByteArray(head, 4) + adomPart + kelvaPart;
}

}  // namespace game_input
