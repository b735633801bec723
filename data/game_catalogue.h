#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "data/game_table.h"
#include "platform/ansi_string.h"

class WorkModel;

class QIODevice;

// Reads the monsters' names and English descriptions from the game's two
// executables, which the program only ever reads.
//
// Both carry the game's monster table (data/game_table.h).
//
// The reader never fails on the contents: a pointer outside the file gives
// the empty text, a string that runs into the end of the file ends there, and
// a table cut short reads as pointers 0 (so empty texts) from the cut on.

// The longest string taken; a longer one is cut to its first GameStringLimit bytes.
inline constexpr int GameStringLimit = 8192;

inline constexpr char AdomFileName[] = "ADOM.exe";
inline constexpr char KelvaFileName[] = "KELVA.exe";

// Reads a string at the current position of file: bytes up to a zero byte or
// GameStringLimit bytes, whichever comes first, converted from OEM to ANSI.
AnsiString ReadGameString(QIODevice& file);

// What the two executables give, read into a value: the four texts of each
// monster, or which file could not be opened (ADOM.exe is tried first).
struct GameCatalogue {
  enum class Outcome { Read, AdomMissing, KelvaMissing };
  struct Texts {
    AnsiString nameEng, nameRus, engMale, engFemale;
  };
  Outcome outcome = Outcome::AdomMissing;
  QList<Texts> monsters;  // MonsterCount of them when Read, else none
};

// Reads "ADOM.exe" and "KELVA.exe" in dir (found without regard to case)
// into a value; shows nothing and touches no record, so that it may run on
// any thread.
GameCatalogue ReadGameCatalogue(const QString& dir);
// Fills Name_Eng, Name_Rus, Text_Eng_Male and Text_Eng_Female of all
// Monsters from catalogue and returns true; for a file that could not be
// opened, shows why, touches no record and returns false.
bool ApplyGameCatalogue(WorkModel& work, const GameCatalogue& catalogue);

// Both steps at once: fills the four texts of all Monsters from the files
// in dir, or shows why not and returns false.
bool LoadGameNames(WorkModel& work, const QString& dir);
// The same, in the current directory.
bool LoadGameNames(WorkModel& work);
