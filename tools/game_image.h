#pragma once

#include <QByteArray>
#include <QString>

#include "data/game_table.h"

// Builds a game executable in memory: the monster table at its fixed offset
// and strings wherever the caller puts them. Used by the sample-game writer
// and by tests that need an executable of a particular shape.
class GameImage {
 public:
  // An image of zero bytes just long enough to hold the whole table.
  GameImage();

  // Writes bytes at offset, growing the image with zeros as needed.
  void Put(qint64 offset, const QByteArray& bytes);
  // Appends text and a zero byte at the end of the image; returns its offset.
  qint64 AppendString(const QByteArray& oemText);
  void SetPointer(int monster, GameField field, qint32 pointer);

  bool Save(const QString& path, QString* error = nullptr) const;

  QByteArray bytes;
};
