#pragma once

#include <QByteArray>

#include "file/journal_file.h"

// A journal as the editor wrote it while the state held the list's row
// rather than the monster's index: its bytes were taken from that writer,
// and stay the proof that a journal's bytes never changed. It holds row 42,
// that is monster 41, typed into (Female page in front) with one record.
inline const QByteArray JournalOfRow42(
    "\x4B\x4D\x44\x4A\x01\x00\x00\x00\x5E\x00\x00\x00\x2B\xDD\x78\x4D\x00\x50\x5C\x18\xA3\x01\x00\x00\x02\x00\x00"
    "\x00\x2F\x67\x08\x00\x00\x00\x2F\x67\x2F\x4D\x2E\x64\x61\x74\x0F\x00\x00\x00\x00\x00\x00\x00\x00\x68\xE5\xCF"
    "\x8B\x01\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x6E\x01\x00\x00\x00\x73\x2A\x00\x00\x00\x01\x01\x01\x00\x00"
    "\x00\x74\x00\x00\x00\x00\x01\x00\x29\x00\x01\x00\x00\x00\x6D\x00\x00\x00\x00\x01\x00\x00\x00\x66\x01\x00\x00"
    "\x00\x66",
    110);

// The state JournalOfRow42 holds.
inline JournalState StateOfRow42() {
  JournalState s;
  s.writtenAt = 1'800'000'000'000;
  s.gameFolder = QStringLiteral("/g");
  s.fileName = QStringLiteral("/g/M.dat");
  s.fileSize = 15;
  s.fileTime = 1'700'000'000'000;
  s.note = "n";
  s.savedNote = "s";
  s.monster = 41;
  s.femalePage = true;
  s.editing = true;
  s.typedMale = "t";
  s.records.append({qint16(41), "m", "", "f", "f"});
  return s;
}
