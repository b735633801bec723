/*
 * Keeps the executable as a byte array that starts zero-filled up to GameTableEnd. Put overwrites
 * bytes at any offset and pads with zeros. AppendString adds text past the current end, and
 * SetPointer stores a pointer as four little-endian bytes at the field's table offset.
 */
#include "tools/game_image.h"

#include <QFile>
#include <QtEndian>


GameImage::GameImage() : bytes(GameTableEnd, '\0') {}

void GameImage::Put(qint64 offset, const QByteArray& data) {
  if (offset + data.size() > bytes.size()) bytes.resize(offset + data.size(), '\0');
  bytes.replace(offset, data.size(), data);
}

qint64 GameImage::AppendString(const QByteArray& oemText) {
  const qint64 offset = bytes.size();
  bytes.append(oemText);
  bytes.append('\0');
  return offset;
}

void GameImage::SetPointer(int monster, GameField field, qint32 pointer) {
  char le[4];
  qToLittleEndian(pointer, le);
  Put(GameFieldOffset(monster, field), QByteArray(le, 4));
}

bool GameImage::Save(const QString& path, QString* error) const {
  QFile file(path);
  // A short write also counts as failure, and error receives the file's error string.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
