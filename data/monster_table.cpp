#include "data/monster_table.h"

std::array<MonsterRecord, MonsterCount> Monsters;
AnsiString Saved_Copyright;

namespace {

class PlainCopyright final : public CopyrightHolder {
 public:
  AnsiString CopyrightText() const override { return text_; }
  void SetCopyrightText(const AnsiString& text) override { text_ = text; }

 private:
  AnsiString text_;
};

PlainCopyright plainCopyright;
CopyrightHolder* installedCopyright = nullptr;

bool RecordModified(const MonsterRecord& r) {
  return r.Saved_Rus_Male != r.Text_Rus_Male || r.Saved_Rus_Female != r.Text_Rus_Female;
}

}  // namespace

CopyrightHolder& CurrentCopyright() {
  return installedCopyright ? *installedCopyright : plainCopyright;
}

CopyrightHolder* SetCopyrightHolder(CopyrightHolder* holder) {
  CopyrightHolder* previous = installedCopyright;
  installedCopyright = holder;
  return previous;
}

void ClearTranslations() {
  Saved_Copyright.clear();
  CurrentCopyright().SetCopyrightText(Saved_Copyright);
  for (MonsterRecord& r : Monsters) {
    r.Text_Rus_Male.clear();
    r.Saved_Rus_Male.clear();
    r.Text_Rus_Female.clear();
    r.Saved_Rus_Female.clear();
  }
}

bool IsModified() {
  if (Saved_Copyright != CurrentCopyright().CopyrightText()) return true;
  for (const MonsterRecord& r : Monsters)
    if (RecordModified(r)) return true;
  return false;
}

RecordState StateOf(const MonsterRecord& record) {
  if (RecordModified(record)) return RecordState::Modified;
  if (!record.Saved_Rus_Male.isEmpty() || !record.Saved_Rus_Female.isEmpty())
    return RecordState::Present;
  return RecordState::None;
}
