#include "data/work_model.h"

#include <QUndoCommand>

#include "platform/code_page.h"

namespace {

bool RecordModified(const MonsterRecord& r) {
  return !SameText(r.Saved_Rus_Male, r.Text_Rus_Male) || !SameText(r.Saved_Rus_Female, r.Text_Rus_Female);
}

// The id under which steps of the note alone merge.
constexpr int NoteStepId = 1;

}  // namespace

// One step of the history: the pages and note it changed, as they were
// before and after. Only what changed is held (texts share their bytes), so
// a long session's history stays small.
class TextsStep final : public QUndoCommand {
 public:
  TextsStep(WorkModel& work, WorkModel::Edits edits, const QString& name, bool noteOnly, quint64 serial)
      : QUndoCommand(name), work_(work), edits_(std::move(edits)), noteOnly_(noteOnly), serial_(serial) {}

  quint64 Serial() const { return serial_; }

  // The first redo is the push itself: a keystroke of the note is typing,
  // which the listeners may take at leisure; every later move through the
  // history is a change like any other.
  void redo() override {
    work_.Put(edits_, true, noteOnly_ && !pushed_);
    if (pushed_) emit work_.historyMoved();
    pushed_ = true;
  }
  void undo() override {
    work_.Put(edits_, false, false);
    emit work_.historyMoved();
  }
  int id() const override { return noteOnly_ ? NoteStepId : -1; }
  bool mergeWith(const QUndoCommand* other) override {
    edits_.note->after = static_cast<const TextsStep*>(other)->edits_.note->after;
    return true;
  }

 private:
  WorkModel& work_;
  WorkModel::Edits edits_;
  bool noteOnly_;
  quint64 serial_;
  bool pushed_ = false;
};

WorkModel::WorkModel() {
  // A text changed shows its review state anew (a reviewed one as a draft).
  connect(this, &WorkModel::textsChanged, &review_, &ReviewBook::changed);
}
WorkModel::~WorkModel() = default;

bool WorkModel::IsModified() const {
  if (savedNote_ != note_) return true;
  for (const MonsterRecord& r : monsters_)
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
  MonsterRecord& m = monsters_[size_t(index)];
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

quint64 WorkModel::StepToUndo() const {
  if (history_.index() == 0) return 0;
  const auto* step = dynamic_cast<const TextsStep*>(history_.command(history_.index() - 1));
  return step ? step->Serial() : 0;
}

QString WorkModel::AcceptStepName(int index) const {
  const MonsterRecord& m = monsters_[size_t(index)];
  return QStringLiteral("Принять: %1").arg(AnsiToUnicode(m.Name_Rus.isEmpty() ? m.Name_Eng : m.Name_Rus));
}

void WorkModel::Load(const TranslationTexts& texts) {
  history_.clear();
  bool noteDiffers = false;
  if (texts.note) {
    savedNote_ = *texts.note;
    noteDiffers = note_ != *texts.note;
    note_ = *texts.note;
  }
  for (int i = 0; i < MonsterCount; ++i) {
    MonsterRecord& m = monsters_[size_t(i)];
    if (const auto& male = texts.texts[size_t(i)][0]) m.Text_Rus_Male = m.Saved_Rus_Male = *male;
    if (const auto& female = texts.texts[size_t(i)][1]) m.Text_Rus_Female = m.Saved_Rus_Female = *female;
  }
  // The note first: a listener to the texts then sees the whole new state.
  NoteChanged(noteDiffers);
  TextsChanged(AllRecords, true);
  emit savedStateChanged();
}

int WorkModel::Put(const Edits& edits, bool after, bool typing) {
  const bool noteDiffers = edits.note.has_value();
  if (edits.note) note_ = after ? edits.note->after : edits.note->before;
  int last = AllRecords;
  int changed = 0;
  for (const PageEdit& e : edits.pages) {
    MonsterRecord& m = monsters_[size_t(e.index)];
    (e.page == 0 ? m.Text_Rus_Male : m.Text_Rus_Female) = after ? e.after : e.before;
    if (e.index != last) ++changed;
    last = e.index;
  }
  // A batch is one step for the listeners.
  // The note first: a listener to the texts then sees the whole new state.
  NoteChanged(noteDiffers);
  // A step of the note alone is a change of the texts too, but for typing.
  if (changed > 0 || !typing) TextsChanged(changed == 1 ? last : AllRecords, changed > 0);
  return changed;
}

int WorkModel::ApplyTexts(const TranslationTexts& texts, const QString& step) { return Change(texts, step, false); }

int WorkModel::Change(const TranslationTexts& texts, const QString& step, bool noteStep) {
  // Only what differs goes into the step, the old texts beside the new.
  Edits edits;
  if (texts.note && *texts.note != note_) edits.note = TextEdit{note_, *texts.note};
  int changed = 0;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = monsters_[size_t(i)];
    const AnsiString* now[2] = {&m.Text_Rus_Male, &m.Text_Rus_Female};
    bool differ = false;
    for (int page = 0; page < 2; ++page) {
      const auto& text = texts.texts[size_t(i)][size_t(page)];
      if (!text || *text == *now[page]) continue;
      edits.pages.push_back({i, page, *now[page], *text});
      differ = true;
    }
    if (differ) ++changed;
  }
  if (!edits.note && changed == 0) {
    // Nothing to undo; the listeners still hear of the batch.
    if (!noteStep) TextsChanged(AllRecords, false);
    return 0;
  }
  const bool noteOnly = noteStep && changed == 0;
  history_.push(new TextsStep(*this, std::move(edits), step, noteOnly, ++steps_));
  return changed;
}

void WorkModel::Accept(int index, const AnsiString& male, const AnsiString& female) {
  const MonsterRecord& m = monsters_[size_t(index)];
  if (m.Text_Rus_Male == male && m.Text_Rus_Female == female) {
    TextsChanged(index, false);
    return;
  }
  auto change = std::make_unique<TranslationTexts>();
  change->Set(index, male, female);
  Change(*change, AcceptStepName(index), false);
}

void WorkModel::SetNote(const AnsiString& text) {
  auto change = std::make_unique<TranslationTexts>();
  change->note = text;
  Change(*change, QStringLiteral("Примечание автора"), true);
}

void WorkModel::SetSavedNote(const AnsiString& text) {
  savedNote_ = text;
  ++revision_;
  emit savedStateChanged();
}

void WorkModel::MarkSaved() {
  savedNote_ = note_;
  for (MonsterRecord& m : monsters_) {
    m.Saved_Rus_Male = m.Text_Rus_Male;
    m.Saved_Rus_Female = m.Text_Rus_Female;
  }
  history_.setClean();
  ++revision_;
  emit savedStateChanged();
}

void WorkModel::Clear() {
  WorkSnapshot empty;
  Restore(empty);
}

WorkSnapshot WorkModel::Snapshot() const {
  WorkSnapshot s;
  s.note = note_;
  s.savedNote = savedNote_;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = monsters_[size_t(i)];
    s.records[size_t(i)] = {m.Text_Rus_Male, m.Saved_Rus_Male, m.Text_Rus_Female, m.Saved_Rus_Female};
  }
  s.review = review_.All();
  s.savedReview = review_.Saved();
  return s;
}

void WorkModel::Restore(const WorkSnapshot& s) {
  history_.clear();
  savedNote_ = s.savedNote;
  const bool noteDiffers = note_ != s.note;
  note_ = s.note;
  for (int i = 0; i < MonsterCount; ++i) {
    MonsterRecord& m = monsters_[size_t(i)];
    const WorkSnapshot::Texts& r = s.records[size_t(i)];
    m.Text_Rus_Male = r.textMale;
    m.Saved_Rus_Male = r.savedMale;
    m.Text_Rus_Female = r.textFemale;
    m.Saved_Rus_Female = r.savedFemale;
  }
  review_.Restore(s.review, s.savedReview);
  // The note first: a listener to the texts then sees the whole new state.
  NoteChanged(noteDiffers);
  TextsChanged(AllRecords, true);
  emit savedStateChanged();
}
