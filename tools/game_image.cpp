#include "tools/game_image.h"

#include <QFile>
#include <QtEndian>

#include "data/game_catalogue.h"
#include "data/monster_table.h"

GameImage::GameImage() : bytes(GameTableOffset + qint64(MonsterCount) * GameEntrySize, '\0') {}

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

void GameImage::SetPointer(int monster, Field field, qint32 pointer) {
  char le[4];
  qToLittleEndian(pointer, le);
  Put(GameTableOffset + qint64(monster) * GameEntrySize + field, QByteArray(le, 4));
}

bool GameImage::Save(const QString& path, QString* error) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
