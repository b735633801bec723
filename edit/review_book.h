#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "data/review_state.h"
#include "platform/ansi_string.h"

class QUndoStack;
class WorkModel;

// The review marks of the work: per description its state, per monster its
// note, beside the texts of the work model they follow. Every change the
// user makes is one named step on the undo history handed in (the work's),
// so undo and redo step through them as through the texts.
//
// A description marked "Проверено" is reviewed at its text of that moment:
// once the text differs it shows as "Черновик" by itself, and an undo that
// brings the text back brings the review back with it. A description
// without a Russian text has no state.
class ReviewBook : public QObject {
  Q_OBJECT

 public:
  static constexpr int AllMonsters = -1;

  ReviewBook(const WorkModel& work, QUndoStack& history, QObject* parent = nullptr);

  // The state the description shows now.
  ReviewState State(int index, bool female) const;
  const QString& Note(int index) const { return entries_[size_t(index)].note; }
  ReviewProgress Progress() const;
  // The marks as the side file keeps them: the shown states and the notes.
  ReviewMarks Marks() const;
  // Marks or notes differ from those last loaded or saved.
  bool IsModified() const;

  // One step each, named in Russian; nothing when nothing would change (a
  // state for a description without text included).
  void SetState(int index, bool female, ReviewState state);
  void SetNote(int index, const QString& note);
  // marks (a side file read, an import) become the current ones, reviewed
  // at the texts the work holds now; with saved, also the saved ones (no
  // step: Open and New start afresh).
  void Reset(const ReviewMarks& marks, bool saved);
  // An import's marks as one step named step.
  void Apply(const ReviewMarks& marks, const QString& step);
  // The current marks were written.
  void MarkSaved();

  // The next description "Требует проверки" after (forward) or before the
  // one of index and page, round the table; false when there is none.
  bool FindNeedingReview(int& index, bool& female, bool forward) const;

  // What a step puts in place: every mark, the texts reviewed at and the notes.
  struct Entry {
    std::array<ReviewState, 2> marks{};
    std::array<AnsiString, 2> reviewedAt;
    QString note;
    bool operator==(const Entry&) const = default;
  };

 signals:
  // The marks or note of the monster at index (AllMonsters: of any) may
  // have changed, or its shown state with its text.
  void changed(int index);

 private:
  friend class ReviewStep;
  void Put(int index, const Entry& entry);
  Entry At(int index) const;
  AnsiString Text(int index, bool female) const;

  const WorkModel& work_;
  QUndoStack& history_;
  std::array<Entry, MonsterCount> entries_{};
  ReviewMarks saved_;
};
