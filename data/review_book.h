#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "data/review_state.h"
#include "platform/ansi_string.h"

class QUndoStack;

// The review marks of the work: per description its state, per monster its
// note. Part of the work's document (WorkModel::Review()), beside the texts
// it follows: every change the user makes is one named step on the
// document's one undo history, so undo and redo step through marks as
// through texts, and each change raises changed().
//
// A description marked "Проверено" is reviewed at its text of that moment:
// once the text differs it shows as "Черновик" by itself, and an undo that
// brings the text back brings the review back with it. A description
// without a Russian text has no state. A draft is no mark: "Черновик" set
// by hand is kept as no mark at all.
class ReviewBook : public QObject {
  Q_OBJECT

 public:
  static constexpr int AllMonsters = -1;

  // What the book holds of one monster: per page the mark (None,
  // NeedsReview or Reviewed) and the text a Reviewed mark was given for,
  // and the note.
  struct Entry {
    std::array<ReviewState, 2> marks{};
    std::array<AnsiString, 2> reviewedAt{};
    QString note{};
    bool operator==(const Entry&) const = default;
  };
  using Entries = std::array<Entry, MonsterCount>;

  // Made by the document it belongs to, over its records and history; the
  // document raises changed() with each change of their texts.
  ReviewBook(const std::array<MonsterRecord, MonsterCount>& records, QUndoStack& history);

  // The state the description shows now.
  ReviewState State(int index, bool female) const;
  const QString& Note(int index) const { return entries_[size_t(index)].note; }
  ReviewProgress Progress() const;
  // The marks as the side file keeps them: the shown states and the notes.
  ReviewMarks Marks() const;
  // The marks and notes as last loaded or saved (a draft as no mark).
  const ReviewMarks& Saved() const { return saved_; }
  const Entries& All() const { return entries_; }
  // Marks or notes differ from those last loaded or saved.
  bool IsModified() const;

  // One step each, named in Russian; nothing when nothing would change (a
  // state for a description without text included).
  void SetState(int index, bool female, ReviewState state);
  void SetNote(int index, const QString& note);
  // marks (a side file read) become the current and the saved ones,
  // reviewed at the texts the work holds now; no step (Open starts afresh).
  void Load(const ReviewMarks& marks);
  // An import's marks as one step named step: the pages whose shown state
  // marks changes and the notes it changes; nothing when there are none.
  void Apply(const ReviewMarks& marks, const QString& step);
  // The current marks were written.
  void MarkSaved();
  // The whole state as it was taken (a recovery, New); no step.
  void Restore(const Entries& entries, const ReviewMarks& saved);

  // The next description "Требует проверки" after (forward) or before the
  // one of index and page, round the table; false when there is none.
  bool FindNeedingReview(int& index, bool& female, bool forward) const;

 signals:
  // The marks or note of the monster at index (AllMonsters: of any) may
  // have changed, or its shown state with its text, or the saved marks.
  void changed(int index);

 private:
  friend class ReviewStep;
  void Put(int index, const Entry& entry);
  AnsiString Text(int index, bool female) const;
  QString StepName(int index) const;

  const std::array<MonsterRecord, MonsterCount>& records_;
  QUndoStack& history_;
  Entries entries_{};
  ReviewMarks saved_;
};
