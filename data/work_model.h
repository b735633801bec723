#pragma once

#include <QObject>
#include <array>
#include <optional>
#include <utility>

#include "data/monster_table.h"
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
  bool operator==(const WorkSnapshot&) const = default;
};

// The owner of the work: outside tests, the only writer of Monsters and
// Saved_Copyright, and the holder of the current author's note. Every change
// of the texts goes through one of its commands, which raise the events
// below after the table has changed, so that every view, count, cache and the
// recovery journal can follow without being told by the window.
//
// A monster is its index 0..MonsterCount - 1 here; list rows are the list's
// business. Names and English descriptions are set once at start-up
// (SetGameTexts) and raise no event.
//
// One per process, like the table it owns: Work(). Lives in the thread of
// the application; its events are direct calls.
class WorkModel : public QObject {
  Q_OBJECT

 public:
  // index of textsChanged for "every record".
  static constexpr int AllRecords = -1;

  const MonsterRecord& Record(int index) const { return Monsters[size_t(index)]; }
  // The current author's note (while the main window exists, Edit_Copyright
  // shows it and types into it).
  AnsiString Note() const;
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

  // A file read: its note and texts become the current and the saved ones
  // (absent ones stay as they are).
  void Load(const TranslationTexts& texts);
  // texts become the current ones as if each changed record had been
  // accepted (import, replace); saved texts stay. Returns the number of
  // records whose texts changed.
  int ApplyTexts(const TranslationTexts& texts);
  // The Accept of one record.
  void Accept(int index, const AnsiString& male, const AnsiString& female);
  void SetNote(const AnsiString& note);
  // Only the saved note: what the old reader interface leaves of a file
  // refused after its note (LoadTranslations); the caller clears at once.
  void SetSavedNote(const AnsiString& note);
  // The current texts and note were written: they become the saved ones.
  void MarkSaved();
  // Every Russian text and both notes empty.
  void Clear();
  WorkSnapshot Snapshot() const;
  void Restore(const WorkSnapshot& snapshot);

 signals:
  // The current Russian texts of the record at index (AllRecords: of any
  // record) may have changed.
  void textsChanged(int index);
  void noteChanged();
  // The saved texts or note changed (load, save, clear, restore).
  void savedStateChanged();
  void currentChanged(int index, bool malePage);

 private:
  void TextsChanged(int index, bool differ);
  void NoteChanged(bool differ);

  quint64 revision_ = 0;
  quint64 textsRevision_ = 0;
  int current_ = 0;
  bool malePage_ = true;
};

// The work of this process.
WorkModel& Work();
