#pragma once

#include "data/work_model.h"
#include "edit/editor_view.h"
#include "edit/navigation_view.h"

// How far the translation has come. A monster is translated when each of its
// English descriptions that is not empty has a non-empty current Russian
// text. FixedMonster is neither translated nor counted.
struct Progress {
  int translated = 0;
  int counted = 0;   // monsters taking part: all but FixedMonster
  int modified = 0;  // records in the Modified state, FixedMonster included
};

bool IsTranslated(const MonsterRecord& record);
Progress CountProgress(const WorkModel& work);

// The index of the next (forward) or previous untranslated monster after
// the one at index, wrapping round the table and ending at index itself;
// NoMonster when every counted monster is translated. From NoMonster the
// first (last) untranslated monster is found.
int UntranslatedMonster(const WorkModel& work, int index, bool forward);

// The commands "next / previous untranslated". In view mode only: they make
// the monster current, turn to the first page whose Russian description is
// missing, or say so in the status panel when nothing is left.
void GoToUntranslated(const WorkModel& work, EditorView& view, NavigationView& navigation, bool forward);

// The notice of GoToUntranslated when nothing is left.
extern const QString AllTranslatedNotice;
