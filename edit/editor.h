#pragma once

#include <QString>
#include <functional>

#include "edit/cancelled_text.h"
#include "edit/editor_view.h"
#include "edit/replacement_undo.h"
#include "file/file_stamp.h"
#include "platform/messages.h"
#include "platform/ansi_string.h"

class WorkModel;

// The editing commands behind the main window's buttons, menus and keys.
// They move texts between the monster table, the view's panes and
// translation files, switch the mode, guard against losing changes and find
// monsters by name. The mode itself is kept by the view (IsEditMode).
//
// Messages go through Messages(). The work is the document handed in
// (data/work_model.h); every change of it goes through its commands.
class Editor {
 public:
  Editor(WorkModel& work, EditorView& view) : work_(work), view_(view), cancelled_(work, view), replacement_(work) {
    cancelled_.broughtBack = [this] { StateChanged(); };  // typed text again: the journal keeps it
  }

  // The document worked on.
  WorkModel& Document() const { return work_; }
  // The last replacement across the work, for "Отменить замену".
  ReplacementUndo& LastReplacement() { return replacement_; }

  // Fills the four panes from the record of the monster at index (the
  // window calls it on the list's cell-selection); NoMonster, or any index
  // outside the table, does nothing.
  void ShowMonster(int index);

  void Edit();
  void Accept();
  void Cancel();
  void Restore();
  // Brings back the typed text a Cancel threw away: the undo of its step
  // (CancelledText), while that step is the next to undo; false otherwise.
  bool BringBackCancelled();
  void New();
  void Open();
  // Open without its dialog: fileName read as if chosen there, after the
  // same question when work would be lost (a recent file).
  void Open(const QString& fileName);
  void Save();
  // Save without its dialog: writes CurrentFile() through the same checks
  // and messages as Save (the note's length, mayOverwrite) but with no
  // overwrite question; with no current file, Save itself.
  void SaveToSameFile();
  // The file last saved, or opened and read whole; empty after New or a
  // file read only in part, whose rest the save would not bring back.
  const QString& CurrentFile() const { return currentFile_; }
  // The close guard: true when the window may close.
  bool CanClose();
  // Incremental search over the English names, on every change of the text.
  void Search(const QString& text);

  // True in edit mode when a Russian pane holds text not accepted yet (the
  // stored texts compared as a pane shows them, after the line-break
  // rewriting).
  bool TypedTextDiffers() const;

  // What of the work is not saved: the one query behind the close guard,
  // New, Open, the PO import's question and the recovery journal.
  enum UnsavedPart : unsigned {
    NothingUnsaved = 0,
    AcceptedUnsaved = 1,  // accepted texts or the note differ from the saved ones
    TypedUnsaved = 2,     // text typed in a pane and not accepted
  };
  unsigned Unsaved() const;

  // Hooks of the recovery journal (edit/journal_keeper.h); unset, nothing
  // is called. The journal hears changes of the texts from the work model;
  // stateChanged follows a command that changed only the mode (Cancel);
  // fileSeen follows a translation file opened or
  // saved, with the stamp of the bytes read or written; mayOverwrite is asked before Save writes over a file and a false
  // answer leaves everything as it was.
  std::function<void()> stateChanged;
  std::function<void(const QString& fileName, const FileStamp& stamp)> fileSeen;
  std::function<bool(const QString& fileName)> mayOverwrite;
  // Follows a translation file opened (read at least in part) or saved; the
  // list of recent files hears it.
  std::function<void(const QString& fileName)> fileUsed;

 private:
  // True when the user may go on discarding unsaved work (asks if needed).
  bool ConfirmDiscard(const QString& question, MessageIcon icon);
  // Open's reading of a file once it is chosen.
  void ReadFile(const QString& fileName);
  // Save's writing once the file is known and may be written.
  void WriteFile(const QString& fileName);
  void StateChanged() {
    if (stateChanged) stateChanged();
  }

  WorkModel& work_;
  EditorView& view_;
  CancelledText cancelled_;
  ReplacementUndo replacement_;
  QString currentFile_;
};
