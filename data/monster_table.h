#pragma once

#include <array>

#include "platform/ansi_string.h"

// The one store of all texts the program works on: for each of the game's
// monsters its names, English descriptions and Russian descriptions, the
// latter both as last accepted (Text_Rus_*) and as last loaded, saved or
// cleared (Saved_Rus_*). Process-wide; every text starts empty.
//
// Invariants: right after a load, a save or a clear, Saved_Rus_* equals
// Text_Rus_* in every record and Saved_Copyright equals the current author's
// note. Text_Rus_* otherwise change only by Accept and what acts as Accept
// (import, replace, recovery); Saved_* only by load, save and clear. Names
// and English descriptions never change after start-up. Outside tests only
// the work model (data/work_model.h) writes the table and Saved_Copyright.

inline constexpr int MonsterCount = 415;
// The monster whose description the game handles by itself (index 373,
// shown in list row 374).
// Edit refuses it; the table and the file treat it like any other.
inline constexpr int FixedMonster = 373;

// Every field empty unless named, so a record may be written with only some
// of them ({.Name_Eng = "orc"}).
struct MonsterRecord {
  AnsiString Name_Eng{};
  AnsiString Name_Rus{};
  AnsiString Text_Eng_Male{};
  AnsiString Saved_Rus_Male{};
  AnsiString Text_Rus_Male{};
  AnsiString Text_Eng_Female{};
  AnsiString Saved_Rus_Female{};
  AnsiString Text_Rus_Female{};
};

extern std::array<MonsterRecord, MonsterCount> Monsters;

// Whether two texts are equal. A text loaded or saved shares its bytes with
// its saved copy, so that case is answered without comparing them: the whole
// table's "is anything unsaved" is asked on every change and every painted
// row, and comparing 13 MB of equal texts each time is most of an Open.
inline bool SameText(const AnsiString& a, const AnsiString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Below ui/ a monster is its index in Monsters, 0..MonsterCount - 1; the
// list's rows (its header row 0, monster i in row i + 1) are the list's alone.
// NoMonster stands for none (no current monster, nothing found).
inline constexpr int NoMonster = -1;

// The record of the monster at index, or nullptr for an index outside
// 0..MonsterCount - 1 (NoMonster).
inline MonsterRecord* RecordAt(int index) {
  return index >= 0 && index < MonsterCount ? &Monsters[size_t(index)] : nullptr;
}

// The author's note as last loaded, saved or cleared.
extern AnsiString Saved_Copyright;

// The current author's note, as the old interface to it: by default the work
// model's note (WorkModel::Note, SetNote). A holder installed in its place
// (tests) stands in for the model's note.
class CopyrightHolder {
 public:
  virtual ~CopyrightHolder() = default;
  virtual AnsiString CopyrightText() const = 0;
  virtual void SetCopyrightText(const AnsiString& text) = 0;
};

// The holder in force.
CopyrightHolder& CurrentCopyright();
// Installs holder (nullptr: the model's note) and returns the
// previous one (nullptr for the built-in). The holder is not owned.
CopyrightHolder* SetCopyrightHolder(CopyrightHolder* holder);

// Empties Saved_Copyright and the current note, and the four Russian texts of
// every record (WorkModel::Clear). Names and English descriptions stay.
void ClearTranslations();

// True when the current note differs from Saved_Copyright or some record's
// current Russian text differs from its saved one (exact byte comparison).
// Texts typed into the panes but not accepted do not count.
bool IsModified();

enum class RecordState {
  None,      // no saved Russian text
  Present,   // a saved Russian text, nothing changed since
  Modified,  // a current Russian text differs from the saved one
};

RecordState StateOf(const MonsterRecord& record);
