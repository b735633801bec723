#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

#include "data/review_state.h"

// The review side file: the review marks of a translation file's
// descriptions and the monsters' notes, beside it as "<file>.review"
// ("Monsters.dat.review"), since the translation file's own layout holds no
// more. A format of our own; all integers little-endian, int16/int32 signed,
// uint32 unsigned.
//
//   offset  size    field        content
//   0       4       magic        "KMDR" (4B 4D 44 52)
//   4       4       version      int32 ReviewVersion (1)
//   8       4       body size    uint32 S, at most ReviewBodyLimit
//   12      4       checksum     uint32 CRC-32 (zlib) of the S body bytes
//   16      S       body         see below; the file ends with it
//
// Body:
//   0       8       game         hash of the game's 415 English names (below)
//   8       2       count        int16 R, 0..2 * MonsterCount
//   10      R x 12  marks        in strictly ascending (index, page) order:
//     0     2         index      int16, 0..MonsterCount - 1
//     2     1         page       0 male, 1 female
//     3     1         state      2 "Требует проверки", 3 "Проверено"
//     4     8         english    hash of that page's English text
//   ...     2       count        int16 N, 0..MonsterCount
//   ...     N x      notes       in strictly ascending index order:
//     0     2         index      int16, 0..MonsterCount - 1
//     2     8         name       hash of the monster's English name
//     10    4         size       uint32 L, 1..4 * ReviewNoteLimit
//     14    L         text       UTF-8, valid, no NUL, at most ReviewNoteLimit
//                                characters (UTF-16 units)
//
// A hash is the 8 bytes of the XXH3-64 of the text's bytes (file/file_stamp.h,
// canonical order); the game's is that of the English names, each followed
// by one 0 byte. A draft is what a description with a text is when the file
// says nothing of it, so only the two other states are stored.
//
// Reading is strict: a cut anywhere, a flipped byte, a value out of range,
// an order broken, bytes left over: the file is refused whole, as is one of
// another game (its game hash differs). A mark or note whose English hash no
// longer matches the game is dropped and counted: the English it was given
// for has changed.
//
// A file with no marks and no notes is 16 + 12 bytes:
//   4B 4D 44 52  01 00 00 00  0C 00 00 00  <CRC-32 of the body>
//   <8 bytes of the game hash>  00 00  00 00

inline constexpr qint32 ReviewVersion = 1;
inline constexpr quint32 ReviewBodyLimit = 8u << 20;

// The hashes a side file is checked against: of the game and of every
// English text and name. Default keys (no game hash) check nothing: a tool
// without the game shows a side file as it is.
struct ReviewKeys {
  QByteArray game;
  std::array<std::array<QByteArray, 2>, MonsterCount> english;  // per monster: male, female
  std::array<QByteArray, MonsterCount> name;
};
// The keys of a game whose English texts english(i, female) and names
// name(i) give.
ReviewKeys ReviewKeysOf(const std::function<AnsiString(int index, bool female)>& english,
                        const std::function<AnsiString(int index)>& name);

// The side file of the translation file at path.
QString ReviewPathFor(const QString& translationPath);

// The bytes of marks (only NeedsReview and Reviewed marks are kept, and
// notes that are not empty); empty when marks cannot be stored (a note
// over ReviewNoteLimit or holding a NUL).
QByteArray ReviewBytes(const ReviewMarks& marks, const ReviewKeys& keys);
// Writes them to path atomically. Empty on success, else the reason.
QString SaveReviewFile(const QString& path, const ReviewMarks& marks, const ReviewKeys& keys);

struct ReviewRead {
  enum class Kind {
    Absent,     // no side file: every present text a draft
    Read,       // read whole (dropped counts what no longer matches)
    Damaged,    // refused whole: not a side file this version wrote in full
    OtherGame,  // refused whole: written for a game of other English names
  };
  Kind kind = Kind::Absent;
  ReviewMarks marks;  // empty unless Read
  int dropped = 0;    // marks and notes whose English changed
};
ReviewRead ReadReview(const QByteArray& bytes, const ReviewKeys& keys);
// The same from path: nothing there is Absent; only a regular file (or a
// link to one) of at most the largest legal size is read, anything else is
// Damaged.
ReviewRead ReadReviewFile(const QString& path, const ReviewKeys& keys);

// Moves a refused side file out of the way, to "<path>.damaged" (or
// "<path>.damaged-2", ...), so that the next save does not write over what
// it held. Returns the new path, or empty when it could not be moved.
QString KeepReviewAside(const QString& path);
