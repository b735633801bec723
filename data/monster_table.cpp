/*
 * Sorts a record by its Russian texts: Modified when either page differs from its saved copy, else
 * Present when any saved text exists, else None.
 */
#include "data/monster_table.h"

namespace {

bool RecordModified(const MonsterRecord& r) {
  return !SameText(r.Saved_Rus_Male, r.Text_Rus_Male) || !SameText(r.Saved_Rus_Female, r.Text_Rus_Female);
}

}  // namespace

RecordState StateOf(const MonsterRecord& record) {
  if (RecordModified(record)) return RecordState::Modified;
  if (!record.Saved_Rus_Male.isEmpty() || !record.Saved_Rus_Female.isEmpty())
    return RecordState::Present;
  return RecordState::None;
}
