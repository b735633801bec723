#pragma once

#include <QString>
#include <functional>

#include "platform/ansi_string.h"

// The four memo panes of the main window.
enum class Pane { EngMale, RusMale, EngFemale, RusFemale };

// PoExport and PoImport: the dialogs for PO files (po_commands.h).
enum class FileDialogKind { Open, Save, PoExport, PoImport };

// What the editing commands need of the main window. The window implements
// it with its widgets; tests implement it with a scripted fake.
//
// A monster is its index 0..MonsterCount - 1 (data/monster_table.h); which
// row of the list shows it is the window's business.
class EditorView {
 public:
  virtual ~EditorView() = default;

  // The pane's whole present text in ANSI, lines separated by CR LF, no line
  // break added at the end.
  virtual AnsiString PaneText(Pane pane) const = 0;
  // Gives the pane a text, first rewriting its line breaks (NormalizeLineBreaks);
  // a pane whose text already equals the result is left untouched.
  virtual void SetPaneText(Pane pane, const AnsiString& text) = 0;
  // The same as an edit the user could have typed: one step of the pane's
  // own undo, which brings the text before it back.
  virtual void ReplacePaneText(Pane pane, const AnsiString& text) { SetPaneText(pane, text); }
  // Puts text at the pane's cursor, in place of its selection, as words of
  // their own (a space before it after a word, after it before one): one
  // step of the pane's own undo, the cursor after it.
  virtual void InsertPaneText(Pane pane, const AnsiString& text) { ReplacePaneText(pane, PaneText(pane) + text); }

  // The index of the monster current in the list; NoMonster when none is.
  virtual int CurrentMonster() const = 0;
  // Makes the monster at index current. One that is not current yet is
  // scrolled into view (no further than needed) and raises the list's
  // cell-selection event, so the panes follow; when it is already current,
  // or index is no monster's, nothing happens.
  virtual void MakeMonsterCurrent(int index) = 0;

  // Shows the mode in the controls (enabled and read-only states, status text).
  virtual void SetEditMode(bool editing) = 0;
  // The mode as the controls show it: true when Accept is enabled.
  virtual bool IsEditMode() const = 0;

  // True when the active page is the Male one.
  virtual bool MalePageActive() const = 0;
  virtual void SetMalePageActive(bool male) { (void)male; }
  virtual void FocusPane(Pane pane) = 0;
  // The pane's cursor, as a position the pane alone understands.
  virtual int PaneCursor(Pane pane) const {
    (void)pane;
    return 0;
  }
  // Puts the pane's cursor where PaneCursor said (clamped to its text).
  virtual void SetPaneCursor(Pane pane, int position) {
    (void)pane;
    (void)position;
  }
  virtual void FocusGrid() = 0;
  virtual void RepaintGrid() = 0;

  // Runs the open or save dialog. On return fileName holds the dialog's file
  // name, whether or not the dialog was confirmed; the result is true when it
  // was confirmed.
  virtual bool RunFileDialog(FileDialogKind kind, QString& fileName) = 0;
  virtual void SetDialogDirectory(FileDialogKind kind, const QString& directory) = 0;
  // The file name both dialogs offer next.
  virtual void SetDialogFileName(const QString& fileName) { (void)fileName; }

  // A one-line notice in the status panel (the same as NavigationView's).
  virtual void ShowNotice(const QString& text) { (void)text; }
  // Runs work, which may take long (a whole file read or written), and
  // returns when it is done, passing on what it threw. The window shows the
  // wait cursor while it runs, however it ends; work touches no widget.
  virtual void RunBusy(const std::function<void()>& work) { work(); }
};
