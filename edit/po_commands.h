#pragma once

#include <QString>

#include "edit/editor.h"
#include "edit/editor_view.h"

// The File menu's PO commands: the current texts out to a gettext PO file
// and a PO file's translations in, over the same view as Editor. Messages go
// through Messages().
class PoCommands {
 public:
  PoCommands(Editor& editor, EditorView& view) : editor_(editor), view_(view) {}

  // Asks for a file (FileDialogKind::PoExport) and writes the current
  // Russian texts and the current author's note to it; text typed but not
  // accepted is not part of them. Done, it says so in a notice
  // (ExportedNotice). Reading and writing the files runs through
  // EditorView::RunBusy.
  void ExportPo();
  // Asks first when text typed but not accepted would be lost, then for a
  // file (FileDialogKind::PoImport); puts its translations into the current
  // texts as Accept would, leaving edit mode, and its fuzzy flags and
  // translator comments into the review marks and notes, all as one step of
  // the history. Nothing is saved. When the
  // import has anything to report, one box shows it all; after an error
  // nothing changes.
  void ImportPo();

  static const QString TypedTextQuestion;
  // "Экспортировано 830 описаний в «monsters.po».", the file name without its folder.
  static QString ExportedNotice(int descriptions, const QString& fileName);

 private:
  Editor& editor_;
  EditorView& view_;
};
