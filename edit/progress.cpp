/*
 * Counts translation progress over the work model and finds untranslated monsters for navigation.
 * A side counts as missing only when its English text is non-empty and its Russian text empty.
 */
#include "edit/progress.h"

const QString AllTranslatedNotice = QStringLiteral("Всё переведено");

namespace {

bool MaleMissing(const MonsterRecord& r) { return !r.Text_Eng_Male.isEmpty() && r.Text_Rus_Male.isEmpty(); }
bool FemaleMissing(const MonsterRecord& r) { return !r.Text_Eng_Female.isEmpty() && r.Text_Rus_Female.isEmpty(); }

}  // namespace

bool IsTranslated(const MonsterRecord& record) { return !MaleMissing(record) && !FemaleMissing(record); }

Progress CountProgress(const WorkModel& work) {
  Progress p;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& r = work.Record(i);
    // Modified is counted before FixedMonster is skipped, so that monster takes part in this
    // figure only.
    if (StateOf(r) == RecordState::Modified) ++p.modified;
    if (i == FixedMonster) continue;
    ++p.counted;
    if (IsTranslated(r)) ++p.translated;
  }
  return p;
}

int UntranslatedMonster(const WorkModel& work, int index, bool forward) {
  // Start from a monster of the table, so that NoMonster or a stray index
  // still finds the first (last) untranslated monster.
  int from = qBound(0, index, MonsterCount - 1);
  // Starting from the last index going forward, or from 0 going backward, makes the first step
  // wrap to the first or the last monster.
  if (index < 0) from = forward ? MonsterCount - 1 : 0;
  for (int step = 1; step <= MonsterCount; ++step) {
    // Adding MonsterCount before the second modulo keeps negative positions in range: going
    // backward from 0, step 1 gives -1 and then the last index. The final step lands on from, so
    // the start is checked last.
    const int i = ((forward ? from + step : from - step) % MonsterCount + MonsterCount) % MonsterCount;
    if (i != FixedMonster && !IsTranslated(work.Record(i))) return i;
  }
  return NoMonster;
}

void GoToUntranslated(const WorkModel& work, EditorView& view, NavigationView& navigation, bool forward) {
  if (view.IsEditMode()) return;
  const int monster = UntranslatedMonster(work, view.CurrentMonster(), forward);
  if (monster == NoMonster) {
    navigation.ShowNotice(AllTranslatedNotice);
    return;
  }
  view.MakeMonsterCurrent(monster);
  // An untranslated monster lacks at least one side, so when the male side is present it is the
  // Female page that is missing.
  navigation.SetMalePageActive(MaleMissing(work.Record(monster)));
}
