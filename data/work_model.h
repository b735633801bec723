#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "data/monster_table.h"
#include "data/review_book.h"
#include "platform/ansi_string.h"

// The Russian side of a translation as a plain value, apart from the table:
// what a translation file, a PO file or a kmd JSON file gives. An absent
// note or text is one the source leaves alone.
struct TranslationTexts {
  std::optional<AnsiString> note;
  std::array<std::array<std::optional<AnsiString>, 2>, MonsterCount> texts;  // per monster: male, female

  // Sets both texts of the monster at index.
  void Set(int index, AnsiString male, AnsiString female) {
    texts[size_t(index)] = {std::move(male), std::move(female)};
  }
};

// The whole changeable state of the work, for the recovery journal and tests.
struct WorkSnapshot {
  struct Texts {
    AnsiString textMale, savedMale, textFemale, savedFemale;
    bool operator==(const Texts&) const = default;
  };
  AnsiString note;
  AnsiString savedNote;
  std::array<Texts, MonsterCount> records;
  ReviewBook::Entries review{};
  ReviewMarks savedReview{};
  bool operator==(const WorkSnapshot&) const = default;
};

// The document of the work: the 415 records, the current and the saved
// author's note, and the one undo history of every change of them. The
// program's entry point (and kmd, and each test) makes one and hands it by
// reference to whoever reads or changes the work; there is no global one.
// Outside this class the texts can only be read: Monsters and
// Saved_Copyright are const views of storage private to it.
//
// Every change of the current texts or the note is a step on History(), a
// QUndoStack: Accept, ApplyTexts (import, replace), SetNote (a run of
// typing is one step). Load, Clear and Restore (Open, New, a recovery)
// start a fresh history; MarkSaved (Save) marks its clean state. An undo or redo
// only returns to a state that was, so it cannot break a limit of the file.
// Each change raises the events below after the table has changed, so that
// every view, count, cache and the recovery journal can follow without being
// told by the window.
//
// A new command that changes texts is one more call of the commands here
// with a step name in Russian, as the user reads it in "История правок":
//   TranslationTexts change;               // only what changes
//   change.texts[i][0] = newMale;          // [0] male, [1] female; .note
//   work.ApplyTexts(change, QStringLiteral("Замена …"));
// ApplyTexts pushes one undoable step holding the texts before and after (a
// change of nothing pushes none). A change that is not a replacement of
// texts (a per-description state, say) is a QUndoCommand of its own pushed
// with History().push(): its redo() and undo() call a private setter of
// this class (befriend the command) that raises the matching event. The
// review marks and notes are such steps, kept by Review() (ReviewBook).
//
// A monster is its index 0..MonsterCount - 1 here; list rows are the list's
// business. Names and English descriptions are set once at start-up
// (SetGameTexts) and raise no event. Lives in the thread of the
// application; its events are direct calls.
class WorkModel : public QObject {
  Q_OBJECT

 public:
  // index of textsChanged for "every record".
  static constexpr int AllRecords = -1;

  WorkModel();
  ~WorkModel() override;

 private:
  std::array<MonsterRecord, MonsterCount> monsters_;
  AnsiString note_;
  AnsiString savedNote_;

 public:
  // The records, read-only.
  const std::array<MonsterRecord, MonsterCount>& Monsters = monsters_;
  // The author's note as last loaded, saved or cleared.
  const AnsiString& Saved_Copyright = savedNote_;

  const MonsterRecord& Record(int index) const { return monsters_[size_t(index)]; }
  // The record of the monster at index, or nullptr for an index outside
  // 0..MonsterCount - 1 (NoMonster).
  const MonsterRecord* RecordAt(int index) const {
    return index >= 0 && index < MonsterCount ? &monsters_[size_t(index)] : nullptr;
  }
  // The current author's note (while the main window exists, Edit_Copyright
  // shows it and types into it).
  const AnsiString& Note() const { return note_; }
  // Accepted texts or note differ from the saved ones (exact bytes).
  bool IsModified() const;

  // Counts every change of the work (texts, note, saved state); never goes back.
  quint64 Revision() const { return revision_; }
  // Counts the changes of the current Russian texts alone: equal numbers
  // mean the texts are as they were (an Accept of unchanged texts and a save
  // leave it).
  quint64 TextsRevision() const { return textsRevision_; }

  // The monster shown in the panes and whether the Male page is in front.
  int CurrentMonster() const { return current_; }
  bool MalePage() const { return malePage_; }
  void SetCurrent(int index, bool malePage);

  // The names and English texts read from the game.
  void SetGameTexts(int index, const AnsiString& nameEng, const AnsiString& nameRus, const AnsiString& engMale,
                    const AnsiString& engFemale);

  // The undo history of the work.
  QUndoStack& History() { return history_; }
  const QUndoStack& History() const { return history_; }
  // The review marks and notes of the work, with commands that are steps of
  // the same history; Clear and Restore take them with the texts.
  ReviewBook& Review() { return review_; }
  const ReviewBook& Review() const { return review_; }

  // A file read: its note and texts become the current and the saved ones
  // (absent ones stay as they are); the history starts afresh.
  void Load(const TranslationTexts& texts);
  // texts become the current ones as if each changed record had been
  // accepted (import, replace), as one step named step; saved texts stay.
  // Returns the number of records whose texts changed.
  int ApplyTexts(const TranslationTexts& texts, const QString& step);
  // The Accept of one record: the step "Принять: <monster>".
  void Accept(int index, const AnsiString& male, const AnsiString& female);
  // The note typed: consecutive calls are one step "Примечание автора".
  void SetNote(const AnsiString& note);
  // Only the saved note: what the old reader interface leaves of a file
  // refused after its note (LoadTranslations); the caller clears at once.
  void SetSavedNote(const AnsiString& note);
  // The current texts and note were written: they become the saved ones and
  // the history's clean state.
  void MarkSaved();
  // Every Russian text and both notes empty; the history starts afresh.
  void Clear();
  WorkSnapshot Snapshot() const;
  // The whole state becomes snapshot, with a fresh history starting at it:
  // a recovery from the journal, the closed work brought back, tests.
  void Restore(const WorkSnapshot& snapshot);

  // A number that names the step an undo would undo now, unique in the
  // document's life; 0 when there is none.
  quint64 StepToUndo() const;

  // The step name of an Accept of the monster at index.
  QString AcceptStepName(int index) const;

 signals:
  // The current Russian texts of the record at index (AllRecords: of any
  // record) may have changed.
  void textsChanged(int index);
  void noteChanged();
  // The saved texts or note changed (load, save, clear, restore).
  void savedStateChanged();
  void currentChanged(int index, bool malePage);
  // The texts went back or forth through the history (undo, redo), after
  // their own events; not raised by a new step.
  void historyMoved();

 private:
  friend class TextsStep;

 public:
  // What one step changes: each page and the note, before and after.
  struct TextEdit {
    AnsiString before, after;
  };
  struct PageEdit {
    int index;
    int page;  // 0 male, 1 female
    AnsiString before, after;
  };
  struct Edits {
    std::optional<TextEdit> note;
    std::vector<PageEdit> pages;  // by index
  };

 private:
  // Puts the texts after (or before) edits in place, raising the events
  // (typing: a keystroke of the note, which raises noteChanged alone);
  // returns the number of records changed.
  int Put(const Edits& edits, bool after, bool typing);
  // Pushes the step named step that makes texts current; noteStep: one of
  // the note's typing, merged with the next.
  int Change(const TranslationTexts& texts, const QString& step, bool noteStep);
  void TextsChanged(int index, bool differ);
  void NoteChanged(bool differ);
  void SetSaved(const WorkSnapshot& snapshot);

  QUndoStack history_;
  ReviewBook review_{monsters_, history_};
  quint64 steps_ = 0;  // steps ever made
  quint64 revision_ = 0;
  quint64 textsRevision_ = 0;
  int current_ = 0;
  bool malePage_ = true;
};

// The old free interface over a document.
// Empties Saved_Copyright and the current note, and the four Russian texts of
// every record (WorkModel::Clear). Names and English descriptions stay.
inline void ClearTranslations(WorkModel& work) { work.Clear(); }
// True when the current note differs from Saved_Copyright or some record's
// current Russian text differs from its saved one (exact byte comparison).
// Texts typed into the panes but not accepted do not count.
inline bool IsModified(const WorkModel& work) { return work.IsModified(); }
