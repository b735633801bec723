#include "edit/progress.h"

const QString AllTranslatedNotice = QStringLiteral("Всё переведено");

namespace {

bool MaleMissing(const MonsterRecord& r) { return !r.Text_Eng_Male.isEmpty() && r.Text_Rus_Male.isEmpty(); }
bool FemaleMissing(const MonsterRecord& r) { return !r.Text_Eng_Female.isEmpty() && r.Text_Rus_Female.isEmpty(); }

}  // namespace

bool IsTranslated(const MonsterRecord& record) { return !MaleMissing(record) && !FemaleMissing(record); }

Progress CountProgress() {
  Progress p;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& r = Monsters[i];
    if (StateOf(r) == RecordState::Modified) ++p.modified;
    if (i == FixedMonster) continue;
    ++p.counted;
    if (IsTranslated(r)) ++p.translated;
  }
  return p;
}

int UntranslatedMonster(int index, bool forward) {
  // Start from a monster of the table, so that NoMonster or a stray index
  // still finds the first (last) untranslated monster.
  int from = qBound(0, index, MonsterCount - 1);
  if (index < 0) from = forward ? MonsterCount - 1 : 0;
  for (int step = 1; step <= MonsterCount; ++step) {
    const int i = ((forward ? from + step : from - step) % MonsterCount + MonsterCount) % MonsterCount;
    if (i != FixedMonster && !IsTranslated(Monsters[i])) return i;
  }
  return NoMonster;
}

void GoToUntranslated(EditorView& view, NavigationView& navigation, bool forward) {
  if (view.IsEditMode()) return;
  const int monster = UntranslatedMonster(view.CurrentMonster(), forward);
  if (monster == NoMonster) {
    navigation.ShowNotice(AllTranslatedNotice);
    return;
  }
  view.MakeMonsterCurrent(monster);
  navigation.SetMalePageActive(MaleMissing(Monsters[monster]));
}
