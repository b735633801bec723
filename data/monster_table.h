#pragma once

#include <array>

#include "platform/ansi_string.h"

// A monster's record: its names, English descriptions and Russian
// descriptions, the latter both as last accepted (Text_Rus_*) and as last
// loaded, saved or cleared (Saved_Rus_*). The records live in the work's
// document (data/work_model.h), the only writer of them; everyone else reads
// them through it as const.
//
// Invariants: right after a load, a save or a clear, Saved_Rus_* equals
// Text_Rus_* in every record and Saved_Copyright equals the current author's
// note. Text_Rus_* otherwise change only by Accept and what acts as Accept
// (import, replace, recovery, undo); Saved_* only by load, save and clear.
// Names and English descriptions never change after start-up.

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

// Whether two texts are equal. A text loaded or saved shares its bytes with
// its saved copy, so that case is answered without comparing them: the whole
// table's "is anything unsaved" is asked on every change and every painted
// row, and comparing 13 MB of equal texts each time is most of an Open.
inline bool SameText(const AnsiString& a, const AnsiString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Below ui/ a monster is its index in the document's Monsters, 0..MonsterCount - 1; the
// list's rows (its header row 0, monster i in row i + 1) are the list's alone.
// NoMonster stands for none (no current monster, nothing found).
inline constexpr int NoMonster = -1;

enum class RecordState {
  None,      // no saved Russian text
  Present,   // a saved Russian text, nothing changed since
  Modified,  // a current Russian text differs from the saved one
};

RecordState StateOf(const MonsterRecord& record);
