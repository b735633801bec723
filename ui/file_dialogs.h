#pragma once

#include <QString>
#include <QStringList>

#include "edit/editor_view.h"

class QFileDialog;
class QWidget;

// The window's four file dialogs (open and save of translation files, export
// and import of PO files), each made on first use (they cost a good part of
// start-up), with the folder and the file name each offers next.
class FileDialogs {
 public:
  explicit FileDialogs(QWidget* parent);

  QFileDialog* Dialog(FileDialogKind kind);
  // As EditorView::RunFileDialog: fileName holds the dialog's file name
  // whether or not it was confirmed; true when it was.
  bool Run(FileDialogKind kind, QString& fileName);
  // An empty directory means the current one.
  void SetDirectory(FileDialogKind kind, const QString& directory);
  // The file name the open and the save dialogs offer next; they go to its
  // folder too.
  void SetFileName(const QString& fileName);
  // The dialog "Подключить память" (MemoryDialog): one or more existing
  // translation or PO files; none when cancelled.
  QStringList ChooseMemories();
  // "Импорт глоссария" (GlossaryImportDialog: an existing TBX or CSV file)
  // or "Экспорт глоссария" (GlossaryExportDialog: a TBX file to write, asked
  // about when it exists); empty when cancelled.
  QString ChooseGlossary(bool save);

 private:
  static constexpr int Kinds = 4;
  QWidget* parent_;
  QFileDialog* dialogs_[Kinds] = {};
  QString directories_[Kinds];
  QString fileNames_[Kinds];
  QFileDialog* memoryDialog_ = nullptr;
  QFileDialog* glossaryDialogs_[2] = {};
};
