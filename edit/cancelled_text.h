#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <optional>

#include "edit/editor_view.h"
#include "platform/ansi_string.h"

class QUndoCommand;
class WorkModel;

// The typed text that Cancel threw away, kept as a step of the work's
// history, "Отмена ввода: <monster>". The step changes no text; its undo
// brings the text back into edit mode on the monster and the page it was
// typed on, with both cursors where they were, whichever way the history
// got there (Ctrl+Z, a click in "История правок", "Вернуть отменённый
// текст"). A move through the history that passes the step and goes on
// brings nothing back: only the step the move ends below does.
class CancelledText {
 public:
  CancelledText(WorkModel& work, EditorView& view);
  ~CancelledText();
  CancelledText(const CancelledText&) = delete;
  CancelledText& operator=(const CancelledText&) = delete;

  // Called by Cancel before the panes get the stored texts back: pushes the
  // step with what the Russian panes hold, the page and both cursors, when
  // it differs from the stored texts.
  void Keep(int monster, bool typedTextDiffers);
  // True in view mode while such a step is the next to undo.
  bool Available() const;
  // That undo; false, with nothing done, when it is not Available.
  bool BringBack();
  // Follows a text brought back: typed text again, for the journal.
  std::function<void()> broughtBack;

  struct Kept {
    int monster = -1;
    bool malePage = true;
    AnsiString male, female;
    int maleCursor = 0, femaleCursor = 0;
  };

 private:
  friend class CancelStep;
  // The step's undo: remembered until the history's move ends.
  void Undone(const QUndoCommand* step, const Kept& kept);
  void MoveEnded(int index);

  WorkModel& work_;
  EditorView& view_;
  const QUndoCommand* undoneStep_ = nullptr;
  std::optional<Kept> undone_;
  // What the history's steps reach this by; they outlive it when the
  // document outlives the editor.
  std::shared_ptr<CancelledText*> self_;
  QMetaObject::Connection moves_;
};
