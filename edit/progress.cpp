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

int UntranslatedRow(int row, bool forward) {
  // Start from a row inside the list, so that the header or a stray row
  // still finds the first (last) untranslated monster.
  int index = qBound(0, row - 1, MonsterCount - 1);
  if (row < 1) index = forward ? MonsterCount - 1 : 0;
  for (int step = 1; step <= MonsterCount; ++step) {
    const int i = ((forward ? index + step : index - step) % MonsterCount + MonsterCount) % MonsterCount;
    if (i != FixedMonster && !IsTranslated(Monsters[i])) return i + 1;
  }
  return 0;
}

void GoToUntranslated(EditorView& view, NavigationView& navigation, bool forward) {
  if (view.IsEditMode()) return;
  const int row = UntranslatedRow(view.CurrentRow(), forward);
  if (row == 0) {
    navigation.ShowNotice(AllTranslatedNotice);
    return;
  }
  view.MakeRowCurrent(row);
  navigation.SetMalePageActive(MaleMissing(Monsters[row - 1]));
}
