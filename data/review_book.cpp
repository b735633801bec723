/*
 * Keeps each monster's review marks and note, and reads the Russian texts from the document's
 * records to work out the shown state. Every user change builds the entry before and after and
 * pushes one ReviewStep on the shared undo stack; the step's redo and undo write through Put,
 * which emits changed. A Reviewed mark stores the text it was given for, so State shows a draft
 * while the text differs and Reviewed again once an undo brings that text back. IsModified
 * compares the shown marks, with drafts dropped, against saved_, which Load and MarkSaved refresh.
 */
#include "data/review_book.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <vector>

#include "platform/code_page.h"

// One change of the marks of some monsters, each with what it was before.
class ReviewStep : public QUndoCommand {
 public:
  // Whole entries are held before and after, so an undo restores the mark, the reviewed text and
  // the note together.
  struct Change {
    int index;
    ReviewBook::Entry before, after;
  };
  ReviewStep(ReviewBook& book, std::vector<Change> changes, const QString& name)
      : QUndoCommand(name), book_(book), changes_(std::move(changes)) {}
  // QUndoStack::push calls this once, and that call is what first applies a change.
  void redo() override {
    for (const Change& c : changes_) book_.Put(c.index, c.after);
  }
  void undo() override {
    for (const Change& c : changes_) book_.Put(c.index, c.before);
  }

 private:
  // The step holds the book by reference, so the book has to outlive every step on the history.
  ReviewBook& book_;
  std::vector<Change> changes_;
};

ReviewBook::ReviewBook(const std::array<MonsterRecord, MonsterCount>& records, QUndoStack& history)
    : records_(records), history_(history) {}

AnsiString ReviewBook::Text(int index, bool female) const {
  const MonsterRecord& m = records_[size_t(index)];
  return female ? m.Text_Rus_Female : m.Text_Rus_Male;
}

ReviewState ReviewBook::State(int index, bool female) const {
  const Entry& e = entries_[size_t(index)];
  const int page = female ? 1 : 0;
  const AnsiString text = Text(index, female);
  ReviewState marked = e.marks[size_t(page)];
  // Only a Reviewed mark depends on the text. For example, a page reviewed at "a" whose text is
  // now "b" becomes Draft, and becomes Reviewed again when the text returns to "a".
  if (marked == ReviewState::Reviewed) marked = StateAfterTextChange(marked, e.reviewedAt[size_t(page)], text);
  // An empty text shows None whatever the mark, and a text with no mark shows Draft.
  return EffectiveState(marked, text);
}

ReviewProgress ReviewBook::Progress() const {
  ReviewMarks shown;
  for (int i = 0; i < MonsterCount; ++i)
    for (bool female : {false, true}) shown.SetState(i, female, State(i, female));
  // The count starts from the shown states, so a review whose text has since changed counts as a
  // draft. Applying EffectiveState again in CountReview leaves these states as they are.
  return CountReview(shown, [this](int i, bool female) { return Text(i, female); });
}

ReviewMarks ReviewBook::Marks() const {
  ReviewMarks marks;
  for (int i = 0; i < MonsterCount; ++i) {
    for (bool female : {false, true}) marks.SetState(i, female, State(i, female));
    marks.notes[size_t(i)] = entries_[size_t(i)].note;
  }
  return marks;
}

namespace {

// marks as the side file stores them: a draft is no mark.
ReviewMarks Stored(ReviewMarks marks) {
  // Dropping drafts makes a page shown as Draft and a page with no mark compare equal.
  for (auto& pages : marks.states)
    for (ReviewState& s : pages)
      if (s == ReviewState::Draft) s = ReviewState::None;
  return marks;
}

}  // namespace

// Shown states are compared, not raw entries. A text change that turns Reviewed into Draft makes
// the book unsaved, and undoing that text change makes it saved again.
bool ReviewBook::IsModified() const { return Stored(Marks()) != saved_; }

QString ReviewBook::StepName(int index) const {
  const MonsterRecord& m = records_[size_t(index)];
  return AnsiToUnicode(m.Name_Rus.isEmpty() ? m.Name_Eng : m.Name_Rus);
}

void ReviewBook::Put(int index, const Entry& entry) {
  // Called by the steps' redo and undo; it takes no step of its own.
  entries_[size_t(index)] = entry;
  emit changed(index);
}

void ReviewBook::SetState(int index, bool female, ReviewState state) {
  // None is refused: a page with text can only go back to Draft, and Draft is stored as no mark.
  if (index < 0 || index >= MonsterCount || state == ReviewState::None) return;
  // Comparing with the shown state means a request that changes nothing pushes nothing, for
  // example Draft on a text that was never marked.
  if (Text(index, female).isEmpty() || State(index, female) == state) return;
  const Entry& before = entries_[size_t(index)];
  Entry after = before;
  const size_t page = female ? 1 : 0;
  after.marks[page] = state == ReviewState::Draft ? ReviewState::None : state;
  // reviewedAt is kept only for Reviewed, so entry equality never sees a leftover text.
  after.reviewedAt[page] = state == ReviewState::Reviewed ? Text(index, female) : AnsiString();
  const QString name = QStringLiteral("%1: %2 (%3)")
                           .arg(ReviewStateName(state), StepName(index),
                                female ? QStringLiteral("самка") : QStringLiteral("самец"));
  history_.push(new ReviewStep(*this, {{index, before, after}}, name));
}

void ReviewBook::SetNote(int index, const QString& note) {
  // An out-of-range index, an unchanged note and a note longer than ReviewNoteLimit all return
  // without a step.
  if (index < 0 || index >= MonsterCount || note == Note(index) || note.size() > ReviewNoteLimit) return;
  const Entry& before = entries_[size_t(index)];
  Entry after = before;
  after.note = note;
  history_.push(new ReviewStep(*this, {{index, before, after}}, QStringLiteral("Заметка: %1").arg(StepName(index))));
}

namespace {

// Only NeedsReview and Reviewed survive, and only on a page with text. A Reviewed mark is tied to
// the text passed in, so it counts as reviewed at that text.
ReviewBook::Entry EntryOf(const ReviewMarks& marks, int index, const AnsiString& male, const AnsiString& female) {
  ReviewBook::Entry e;
  const AnsiString* texts[2] = {&male, &female};
  for (int page = 0; page < 2; ++page) {
    const ReviewState s = marks.State(index, page == 1);
    const bool kept = !texts[page]->isEmpty() && (s == ReviewState::NeedsReview || s == ReviewState::Reviewed);
    e.marks[size_t(page)] = kept ? s : ReviewState::None;
    if (e.marks[size_t(page)] == ReviewState::Reviewed) e.reviewedAt[size_t(page)] = *texts[page];
  }
  e.note = marks.notes[size_t(index)];
  return e;
}

}  // namespace

void ReviewBook::Load(const ReviewMarks& marks) {
  // All entries are replaced without a step, and the history is left as it is.
  for (int i = 0; i < MonsterCount; ++i) entries_[size_t(i)] = EntryOf(marks, i, Text(i, false), Text(i, true));
  // saved_ is taken from the loaded result, not from marks. A mark dropped for lack of text, such
  // as Reviewed on an empty female page, therefore does not count as an unsaved change.
  saved_ = Stored(Marks());
  emit changed(AllMonsters);
}

void ReviewBook::Restore(const Entries& entries, const ReviewMarks& saved) {
  entries_ = entries;
  // saved is taken as given, without passing it through Stored.
  saved_ = saved;
  emit changed(AllMonsters);
}

void ReviewBook::Apply(const ReviewMarks& marks, const QString& step) {
  // Only the pages and notes marks changes: the rest keep their entries
  // (a reviewed text changed since still comes back reviewed with an undo).
  std::vector<ReviewStep::Change> changes;
  for (int i = 0; i < MonsterCount; ++i) {
    const Entry& before = entries_[size_t(i)];
    Entry after = before;
    const Entry wanted = EntryOf(marks, i, Text(i, false), Text(i, true));
    for (size_t page = 0; page < 2; ++page)
      if (marks.State(i, page == 1) != State(i, page == 1)) {
        after.marks[page] = wanted.marks[page];
        after.reviewedAt[page] = wanted.reviewedAt[page];
      }
    // The note is always taken from the import, even when it is empty.
    after.note = wanted.note;
    // Only monsters whose entry changes go into the step.
    if (after != before) changes.push_back({i, before, after});
  }
  if (!changes.empty()) history_.push(new ReviewStep(*this, std::move(changes), step));
}

void ReviewBook::MarkSaved() {
  saved_ = Stored(Marks());
  emit changed(AllMonsters);
}

bool ReviewBook::FindNeedingReview(int& index, bool& female, bool forward) const {
  const int count = 2 * MonsterCount;
  // Positions run over 2 * MonsterCount slots: monster i's male page is slot 2i and its female
  // page slot 2i + 1. The index is clamped first, so NoMonster starts from slot 0 or 1.
  const int at = qBound(0, index, MonsterCount - 1) * 2 + (female ? 1 : 0);
  // Step runs up to count, so the starting slot itself is checked last, after a full round.
  for (int step = 1; step <= count; ++step) {
    // Adding count before the second % keeps backward steps non-negative. Going back one from slot
    // 0 gives (-1 % 830 + 830) % 830 = 829, the last monster's female page.
    const int k = ((forward ? at + step : at - step) % count + count) % count;
    if (State(k / 2, k % 2 == 1) != ReviewState::NeedsReview) continue;
    index = k / 2;
    female = k % 2 == 1;
    return true;
  }
  return false;
}
