#pragma once

#include <QString>

#include "edit/editor_view.h"
#include "platform/messages.h"
#include "platform/ansi_string.h"

// The editing commands behind the main window's buttons, menus and keys.
// They move texts between the monster table, the view's panes and
// translation files, switch the mode, guard against losing changes and find
// monsters by name. The mode itself is kept by the view (IsEditMode).
//
// Messages go through Messages(); the current author's note is
// CurrentCopyright().
class Editor {
 public:
  explicit Editor(EditorView& view) : view_(view) {}

  // Fills the four panes from the record of row; row 0 does nothing.
  void SelectMonster(int row);

  void Edit();
  void Accept();
  void Cancel();
  void Restore();
  void New();
  void Open();
  void Save();
  // The close guard: true when the window may close.
  bool CanClose();
  // Incremental search over the English names, on every change of the text.
  void Search(const QString& text);

 private:
  // True when the user may go on discarding unsaved work (asks if needed).
  bool ConfirmDiscard(const QString& question, MessageIcon icon);
  bool TypedTextDiffers() const;

  EditorView& view_;
};
