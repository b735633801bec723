#pragma once

#include <QString>
#include <QtGlobal>

#include "data/work_model.h"
#include "platform/ansi_string.h"

class QIODevice;
class QSaveFile;
struct FileStamp;

// The translation file: the translator's work, the author's note and the
// Russian descriptions of the monsters that have one. All integers are
// little-endian, int16 and int32 signed.
//
//   offset  size    field         content
//   0       4       magic         "#KMD" (23 4B 4D 44)
//   4       4       version       int32 FileVersion; shown as "major.minor" from
//                                 byte 1 and byte 0 of the value
//   8       varies  author's note coded string (at most 127 characters)
//   ...     varies  records       zero or more
//   ...     4       end marker    int16 0, int16 1
//
// Record:
//   0       2       index         int16, monster index 0..414
//   2       2       flag          int16, 0 for a record; anything else ends the list
//   4       varies  male          coded string: Text_Rus_Male (at most 8191 characters)
//   ...     varies  female        coded string: Text_Rus_Female
//
// Coded string:
//   0       2       N             int16, characters + 1, at least 1
//   2       N - 1   text          OEM characters, each XORed with ScrambleKey
//   N + 1   1       terminator    0, not scrambled; ignored by the reader
//
// A file with an empty note and no records is 15 bytes:
//   23 4B 4D 44  0F 00 00 00  01 00 00  00 00 01 00

inline constexpr qint32 FileVersion = 15;
inline constexpr quint8 ScrambleKey = 0xA5;
inline constexpr int CopyrightLimit = 127;    // characters of the author's note
inline constexpr int DescriptionLimit = 8191; // characters of one description

// Writes one coded string. False when a write failed or the text is too long
// for N (32767 characters or more); nothing is written in that case.
bool WriteCodedString(QIODevice& file, const AnsiString& text);
// Reads one coded string into target. False (target empty) when N cannot be
// read, is not positive, or fewer than N bytes follow.
bool ReadCodedString(QIODevice& file, AnsiString& target);

// What became of reading a file: read whole; read in part up to a fault
// (what was read before it is good), with the message to show; or nothing
// usable, with the message to show. The messages are those the user sees,
// word for word; the command that read the file shows them.
struct ReadOutcome {
  enum class Kind { Whole, Partial, Unreadable };
  Kind kind = Kind::Whole;
  QString message;  // empty for Whole
};

// Reads a translation file into out (emptied first): its note and the texts
// of each record it holds (an unreadable file's note as far as it was read). Touches neither the table nor the note. Only a
// regular file (or a link to one) is read; anything else cannot be opened.
// When seen is given, it gets the stamp of the bytes read (file/file_stamp.h),
// the file read on to its end for it; a default stamp when a read failed.
ReadOutcome ReadTranslations(const QString& path, TranslationTexts& out, FileStamp* seen = nullptr);
ReadOutcome ReadTranslations(QIODevice& file, TranslationTexts& out);

// Reads a translation file into work's records and note (WorkModel::Load), reporting each failure through Messages(). Only a regular file (or a
// link to one) is read; anything else cannot be opened. Returns 0 when nothing
// usable was loaded (the caller clears the table again), 1 when the file was
// read to its end marker or through 415 records, or up to an error already
// reported, with everything read so far in the table.
int LoadTranslations(WorkModel& work, const QString& path);
int LoadTranslations(WorkModel& work, QIODevice& file);

// Writes work's texts and author's note to path, atomically: the old
// file is replaced only when every byte was written. The one exception is a
// file the user may write in a folder the user may not: it is written in
// place. The work is not marked saved: the command that saved does that
// (WorkModel::MarkSaved). On failure "Не могу сохранить файл." is shown. A target that
// exists and is not a regular file (or a link to one) is a failure. True
// when saved.
bool SaveTranslations(const WorkModel& work, const QString& path);
// The same through a save file already named but not yet open (tests hand in
// one whose writes fail).
bool SaveTranslations(const WorkModel& work, QSaveFile& file);
// The same without a message: empty when saved, else the message to show.
// When saved and written is given, it gets the stamp of the bytes written.
QString StoreTranslations(const WorkModel& work, const QString& path, FileStamp* written = nullptr);
QString StoreTranslations(const WorkModel& work, QSaveFile& file, FileStamp* written = nullptr);
// Writes the whole file to an open device; false when a write failed.
bool WriteTranslations(const WorkModel& work, QIODevice& file);
