#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "data/review_state.h"
#include "platform/ansi_string.h"

class QIODevice;

// The recovery journal: the whole unsaved working state of one editor, kept
// in the user's data folder so that a crash or a killed process loses at
// most the last two seconds of typing. A format of our own; all integers
// little-endian, int16/int32/int64 signed, uint32 unsigned.
//
//   offset  size    field        content
//   0       4       magic        "KMDJ" (4B 4D 44 4A)
//   4       4       version      int32 1, 2 or JournalVersion (3): see the file
//                                hash and the review part
//   8       4       body size    uint32 S, at most JournalBodyLimit
//   12      4       checksum     uint32 CRC-32 (zlib) of the S body bytes
//   16      S       body         see below; the file ends with it
//
// Body:
//   0       8       written at   int64, milliseconds since 1970-01-01 UTC
//   8       varies  game folder  string, UTF-8
//   ...     varies  file name    string, UTF-8: translation file last opened or saved
//   ...     8       file size    int64, its size as last seen, -1 when none
//   ...     8       file time    int64, its modification time as last seen (ms UTC)
//   ...     varies  file hash    string: empty; in version 1 the 20 bytes of its
//                                SHA-1; in version 2 the 8 of its XXH3-64
//                                (file/file_stamp.h). A journal is written in
//                                version 1 unless it holds an XXH3-64.
//   ...     varies  note         string, ANSI: the current author's note
//   ...     varies  saved note   string, ANSI, at most CopyrightLimit bytes
//   ...     4       row          int32, the current monster's index + 1 (the list
//                                row showing it), 1..MonsterCount
//   ...     1       page         0 Male, 1 Female
//   ...     1       editing      0 viewing, 1 editing
//   ...     varies  typed male   string, ANSI: Memo_Rus_Male's text while editing
//   ...     varies  typed female string, ANSI; both empty when viewing
//   ...     2       count        int16 R, 0..MonsterCount
//   ...     R x     records      in strictly ascending index order
//   ...     varies  review       version 3 only, see below; the body ends here
//
// Record:
//   0       2       index        int16, 0..MonsterCount - 1
//   2       varies  4 strings    ANSI, each at most DescriptionLimit bytes:
//                                Text_Rus_Male, Saved_Rus_Male,
//                                Text_Rus_Female, Saved_Rus_Female
//
// Review (the review marks and notes, data/review_state.h), written as
// version 3 whenever there is a mark or a note and never otherwise:
//   0       2       count        int16 M, 0..2 * MonsterCount
//   2       M x     marks        in strictly ascending (index, page) order:
//     0     2         index      int16, 0..MonsterCount - 1
//     2     1         page       0 male, 1 female
//     3     1         state      0 none (a draft), 2 "Требует проверки", 3 "Проверено"
//     4     1         saved      the same, as last loaded or saved; not both 0
//     5     varies    reviewed   string, ANSI, at most DescriptionLimit bytes:
//                                the text a state 3 was given for (not
//                                empty); empty for the other states
//   ...     2       count        int16 N, 0..MonsterCount
//   ...     N x     notes        in strictly ascending index order:
//     0     2         index      int16, 0..MonsterCount - 1
//     2     varies    note       string, UTF-8: the monster's note now
//     ...   varies    saved      string, UTF-8: as last loaded or saved; each
//                                at most ReviewNoteLimit characters; not
//                                both empty
//
// String:
//   0       4       size         uint32 L
//   4       L       bytes        as they are (no terminator, no scrambling)
//
// Fields other than the texts are checked too (a UTF-8 string must be valid
// UTF-8, flags 0 or 1, both times between 1970 (the file time: year 1) and
// the end of the year 9999), no string holds a NUL, FixedMonster
// is never in editing, and a body must be used up exactly: anything else, a
// cut anywhere, a flipped byte, is refused whole. The writer refuses the same
// states, so every journal it writes reads back.
//
// The smallest journal (nothing written at 0, every string empty, row 1
// (monster 0), Male, viewing, no records) is 16 + 60 bytes.

inline constexpr qint32 JournalVersion = 3;
// The largest legal table is about 13.6 MB; more is refused before reading.
inline constexpr quint32 JournalBodyLimit = 64u << 20;
// A typed pane or current note longer than this is not journalled (nor a
// folder or file name): eight descriptions at their longest, far past what
// Accept takes, and short enough for a pane to show at once when restored.
inline constexpr quint32 JournalTextLimit = 64u << 10;

struct JournalRecord {
  qint16 index = 0;
  AnsiString textMale;
  AnsiString savedMale;
  AnsiString textFemale;
  AnsiString savedFemale;
  bool operator==(const JournalRecord&) const = default;
};

// The review mark of one description, now and as saved; None stands for a
// draft (or no text).
struct JournalMark {
  qint16 index = 0;
  bool female = false;
  ReviewState state = ReviewState::None;
  ReviewState saved = ReviewState::None;
  AnsiString reviewedAt{};  // the text a Reviewed state was given for
  bool operator==(const JournalMark&) const = default;
};

// The note of one monster, now and as saved.
struct JournalNote {
  qint16 index = 0;
  QString note{};
  QString saved{};
  bool operator==(const JournalNote&) const = default;
};

struct JournalState {
  qint64 writtenAt = 0;
  QString gameFolder;
  QString fileName;
  qint64 fileSize = -1;
  qint64 fileTime = 0;
  QByteArray fileHash;
  AnsiString note;
  AnsiString savedNote;
  // The current monster's index, 0..MonsterCount - 1; stored as the row.
  qint32 monster = 0;
  bool femalePage = false;
  bool editing = false;
  AnsiString typedMale;
  AnsiString typedFemale;
  QList<JournalRecord> records;
  QList<JournalMark> marks;  // by (index, page), each with a state or a saved one
  QList<JournalNote> notes;  // by index, each with a note or a saved one
  bool operator==(const JournalState&) const = default;

  // Records whose current texts differ from their saved ones.
  int ChangedDescriptions() const;
};

// The journal's bytes; empty when the state cannot be journalled (a text
// over its limit, a record out of order or range).
QByteArray JournalBytes(const JournalState& state);

// Writes the journal to path atomically: the old journal is replaced only
// when every byte was written. False when it could not be (the old one then
// stays as it was).
bool SaveJournal(const QString& path, const JournalState& state);

// Reads a whole journal. False, with state untouched, when it is not one
// this version wrote in full.
bool ReadJournal(QIODevice& file, JournalState& state);
// The same from path, which is opened only when it is a regular file (or a
// link to one): a FIFO or a device in the journal's place is refused at
// once, as damaged, instead of waiting for a writer that never comes.
bool ReadJournalFile(const QString& path, JournalState& state);
bool ReadJournal(const QByteArray& bytes, JournalState& state);
