#include "data/work_model.h"

namespace {

bool RecordModified(const MonsterRecord& r) {
  return !SameText(r.Saved_Rus_Male, r.Text_Rus_Male) || !SameText(r.Saved_Rus_Female, r.Text_Rus_Female);
}

// The note of the process when no holder is installed.
AnsiString note;
CopyrightHolder* installedCopyright = nullptr;

// CurrentCopyright() as the model's note, so that the old free functions and
// the model agree.
class ModelCopyright final : public CopyrightHolder {
 public:
  AnsiString CopyrightText() const override { return Work().Note(); }
  void SetCopyrightText(const AnsiString& text) override { Work().SetNote(text); }
};

ModelCopyright modelCopyright;

}  // namespace

std::array<MonsterRecord, MonsterCount> Monsters;
AnsiString Saved_Copyright;

WorkModel& Work() {
  static WorkModel* const model = new WorkModel;
  return *model;
}

CopyrightHolder& CurrentCopyright() { return installedCopyright ? *installedCopyright : modelCopyright; }

CopyrightHolder* SetCopyrightHolder(CopyrightHolder* holder) {
  CopyrightHolder* previous = installedCopyright;
  installedCopyright = holder;
  return previous;
}

void ClearTranslations() { Work().Clear(); }

bool IsModified() { return Work().IsModified(); }

// Stores the note without an event; true when it differs from before.
static bool StoreNote(const AnsiString& text) {
  const bool differ = Work().Note() != text;
  if (installedCopyright)
    installedCopyright->SetCopyrightText(text);
  else
    note = text;
  return differ;
}

AnsiString WorkModel::Note() const { return installedCopyright ? installedCopyright->CopyrightText() : note; }

bool WorkModel::IsModified() const {
  if (Saved_Copyright != Note()) return true;
  for (const MonsterRecord& r : Monsters)
    if (RecordModified(r)) return true;
  return false;
}

void WorkModel::SetCurrent(int index, bool malePage) {
  if (index == current_ && malePage == malePage_) return;
  current_ = index;
  malePage_ = malePage;
  emit currentChanged(index, malePage);
}

void WorkModel::SetGameTexts(int index, const AnsiString& nameEng, const AnsiString& nameRus,
                             const AnsiString& engMale, const AnsiString& engFemale) {
  MonsterRecord& m = Monsters[size_t(index)];
  m.Name_Eng = nameEng;
  m.Name_Rus = nameRus;
  m.Text_Eng_Male = engMale;
  m.Text_Eng_Female = engFemale;
}

void WorkModel::TextsChanged(int index, bool differ) {
  ++revision_;
  if (differ) ++textsRevision_;
  emit textsChanged(index);
}

void WorkModel::NoteChanged(bool differ) {
  if (!differ) return;
  ++revision_;
  emit noteChanged();
}

void WorkModel::Load(const TranslationTexts& texts) {
  bool noteDiffers = false;
  if (texts.note) {
    Saved_Copyright = *texts.note;
    noteDiffers = StoreNote(*texts.note);
  }
  for (int i = 0; i < MonsterCount; ++i) {
    MonsterRecord& m = Monsters[size_t(i)];
    if (const auto& male = texts.texts[size_t(i)][0]) m.Text_Rus_Male = m.Saved_Rus_Male = *male;
    if (const auto& female = texts.texts[size_t(i)][1]) m.Text_Rus_Female = m.Saved_Rus_Female = *female;
  }
  // The note first: a listener to the texts then sees the whole new state.
  NoteChanged(noteDiffers);
  TextsChanged(AllRecords, true);
  emit savedStateChanged();
}

int WorkModel::ApplyTexts(const TranslationTexts& texts) {
  const bool noteDiffers = texts.note && StoreNote(*texts.note);
  int changed = 0;
  int last = AllRecords;
  for (int i = 0; i < MonsterCount; ++i) {
    MonsterRecord& m = Monsters[size_t(i)];
    bool differ = false;
    if (const auto& male = texts.texts[size_t(i)][0]; male && *male != m.Text_Rus_Male) {
      m.Text_Rus_Male = *male;
      differ = true;
    }
    if (const auto& female = texts.texts[size_t(i)][1]; female && *female != m.Text_Rus_Female) {
      m.Text_Rus_Female = *female;
      differ = true;
    }
    if (differ) {
      ++changed;
      last = i;
    }
  }
  // A batch is one step for the listeners, with or without changed texts.
  NoteChanged(noteDiffers);
  TextsChanged(changed == 1 ? last : AllRecords, changed > 0);
  return changed;
}

void WorkModel::Accept(int index, const AnsiString& male, const AnsiString& female) {
  MonsterRecord& m = Monsters[size_t(index)];
  const bool differ = m.Text_Rus_Male != male || m.Text_Rus_Female != female;
  m.Text_Rus_Male = male;
  m.Text_Rus_Female = female;
  TextsChanged(index, differ);
}

void WorkModel::SetNote(const AnsiString& text) { NoteChanged(StoreNote(text)); }

void WorkModel::SetSavedNote(const AnsiString& text) {
  Saved_Copyright = text;
  ++revision_;
  emit savedStateChanged();
}

void WorkModel::MarkSaved() {
  Saved_Copyright = Note();
  for (MonsterRecord& m : Monsters) {
    m.Saved_Rus_Male = m.Text_Rus_Male;
    m.Saved_Rus_Female = m.Text_Rus_Female;
  }
  ++revision_;
  emit savedStateChanged();
}

void WorkModel::Clear() {
  WorkSnapshot empty;
  Restore(empty);
}

WorkSnapshot WorkModel::Snapshot() const {
  WorkSnapshot s;
  s.note = Note();
  s.savedNote = Saved_Copyright;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = Monsters[size_t(i)];
    s.records[size_t(i)] = {m.Text_Rus_Male, m.Saved_Rus_Male, m.Text_Rus_Female, m.Saved_Rus_Female};
  }
  return s;
}

void WorkModel::Restore(const WorkSnapshot& s) {
  Saved_Copyright = s.savedNote;
  const bool noteDiffers = StoreNote(s.note);
  for (int i = 0; i < MonsterCount; ++i) {
    MonsterRecord& m = Monsters[size_t(i)];
    const WorkSnapshot::Texts& r = s.records[size_t(i)];
    m.Text_Rus_Male = r.textMale;
    m.Saved_Rus_Male = r.savedMale;
    m.Text_Rus_Female = r.textFemale;
    m.Saved_Rus_Female = r.savedFemale;
  }
  // The note first: a listener to the texts then sees the whole new state.
  NoteChanged(noteDiffers);
  TextsChanged(AllRecords, true);
  emit savedStateChanged();
}
