/*
 * Builds and runs the window's file dialogs: the four translation and PO dialogs of
 * FileDialogKind, a multi-select memory dialog and two glossary dialogs. Each dialog is made on
 * its first request, parented to the window, and kept, so its folder, filter and size carry over
 * from one use to the next. The folders and file names live in arrays indexed by int(kind), so
 * SetDirectory and SetFileName may run before a dialog exists; Dialog() applies the stored folder
 * when it makes one. After every exec the name box's completion popups are hidden so the next key
 * reaches the main window.
 */
#include "ui/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/file_names.h"
#include "platform/messages.h"

FileDialogs::FileDialogs(QWidget* parent) : parent_(parent) {
  // The two slots SetFileName also writes default to Monsters.dat, the PO slots to Monsters.po;
  // Run preselects the name part of whichever slot it uses.
  fileNames_[0] = fileNames_[1] = QStringLiteral("Monsters.dat");
  fileNames_[2] = fileNames_[3] = QStringLiteral("Monsters.po");
}

// The reference into dialogs_ makes the assignment below cache the new dialog, so later calls
// return the same object with its settings untouched.
QFileDialog* FileDialogs::Dialog(FileDialogKind kind) {
  QFileDialog*& dialog = dialogs_[int(kind)];
  if (dialog) return dialog;
  dialog = new QFileDialog(parent_);
  // The Qt dialog, so that it looks the same everywhere and tests can drive it.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  const bool po = kind == FileDialogKind::PoExport || kind == FileDialogKind::PoImport;
  // QFileDialog appends the default suffix to a typed name that has none, so "Monsters" is saved
  // as "Monsters.dat" in a translation dialog.
  dialog->setDefaultSuffix(po ? QStringLiteral("po") : QStringLiteral("dat"));
  // The dialog matches names against the patterns in a filter's last
  // parentheses, and "*.*" would match only names with a dot here. So each
  // filter is its caption, then the patterns it means, and the dialog shows
  // the caption alone: "Все файлы (*.*)" lists every file.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters{po ? QStringLiteral("Файлы PO (*.po) (*.po)") : QStringLiteral("Описания монстров (*.dat) (*.dat)"),
                            QStringLiteral("Все файлы (*.*) (*)")};
  dialog->setNameFilters(filters);
  // The specific type is selected first, so only .dat or .po files are listed until the user
  // switches to the catch-all filter.
  dialog->selectNameFilter(filters.first());
  dialog->setSizeGripEnabled(true);
  // Open kinds accept only an existing file; save kinds accept any name, including one in a folder
  // that does not exist, which Run then checks.
  if (kind == FileDialogKind::Open || kind == FileDialogKind::PoImport) {
    dialog->setObjectName(po ? QStringLiteral("PoImportDialog") : QStringLiteral("OpenDialog"));
    dialog->setWindowTitle(po ? QStringLiteral("Импорт из PO") : QStringLiteral("Загрузка файла описаний"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setObjectName(po ? QStringLiteral("PoExportDialog") : QStringLiteral("SaveDialog"));
    if (po) dialog->setWindowTitle(QStringLiteral("Экспорт в PO"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  }
  // The folder stored by SetDirectory or SetFileName, possibly set long before this dialog was
  // made.
  dialog->setDirectory(directories_[int(kind)]);
  return dialog;
}

// Preselects the name part of the last file and repeats exec until the user cancels or, when
// saving, picks a name whose folder exists. On cancel fileName gets the previously remembered
// name, unchanged.
bool FileDialogs::Run(FileDialogKind kind, QString& fileName) {
  QFileDialog* dialog = Dialog(kind);
  QString& last = fileNames_[int(kind)];
  dialog->selectFile(QFileInfo(last).fileName());
  bool confirmed = false;
  for (;;) {
    // A dialog accepted with nothing selected counts as cancelled.
    confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    // A name typed in full leaves the name box's completion list open; it
    // would take the next key meant for the main window.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
      if (completer->popup()) completer->popup()->hide();
    // The save dialog takes a name in a folder that is not there; the path
    // must exist, so the dialog comes back until it does.
    if (!confirmed || kind == FileDialogKind::Open || kind == FileDialogKind::PoImport) break;
    // For "/a/b/x.dat" the folder checked is "/a/b"; a missing one shows the error and reopens the
    // dialog with the same name.
    const QFileInfo chosen(dialog->selectedFiles().constFirst());
    if (chosen.absoluteDir().exists()) break;
    ShowError(QStringLiteral("Папка «%1» не найдена.\nПроверьте путь и повторите попытку.")
                  .arg(QDir::toNativeSeparators(chosen.absolutePath())));
  }
  // Only a confirmed choice replaces the remembered name, stored with native separators.
  if (confirmed) last = QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
  fileName = last;
  return confirmed;
}

// Only the translation slots take the name; the PO slots keep theirs. A name whose DirectoryPart
// is empty leaves both folders where they were.
void FileDialogs::SetFileName(const QString& fileName) {
  fileNames_[0] = fileNames_[1] = fileName;
  const QString directory = DirectoryPart(fileName);
  if (!directory.isEmpty()) {
    SetDirectory(FileDialogKind::Open, directory);
    SetDirectory(FileDialogKind::Save, directory);
  }
}

// An empty directory is resolved to the current working directory at the time of this call. A
// dialog already made moves now; one not yet made picks up the stored folder when Dialog() creates
// it.
void FileDialogs::SetDirectory(FileDialogKind kind, const QString& directory) {
  QString& stored = directories_[int(kind)];
  stored = directory.isEmpty() ? QDir::currentPath() : directory;
  if (dialogs_[int(kind)]) dialogs_[int(kind)]->setDirectory(stored);
}

// Returns every selected path with native separators, or an empty list on cancel.
QStringList FileDialogs::ChooseMemories() {
  if (!memoryDialog_) {
    memoryDialog_ = new QFileDialog(parent_);
    memoryDialog_->setObjectName(QStringLiteral("MemoryDialog"));
    memoryDialog_->setOption(QFileDialog::DontUseNativeDialog);
    memoryDialog_->setOption(QFileDialog::HideNameFilterDetails);  // as in Dialog()
    const QStringList filters{QStringLiteral("Описания монстров и файлы PO (*.dat *.po) (*.dat *.po)"),
                              QStringLiteral("Описания монстров (*.dat) (*.dat)"),
                              QStringLiteral("Файлы PO (*.po) (*.po)"), QStringLiteral("Все файлы (*.*) (*)")};
    memoryDialog_->setNameFilters(filters);
    memoryDialog_->selectNameFilter(filters.first());
    memoryDialog_->setSizeGripEnabled(true);
    memoryDialog_->setWindowTitle(QStringLiteral("Подключить память"));
    memoryDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    memoryDialog_->setFileMode(QFileDialog::ExistingFiles);
    // The open folder is read only when this dialog is made; later changes to it do not move a
    // dialog that already exists.
    memoryDialog_->setDirectory(directories_[int(FileDialogKind::Open)].isEmpty() ? QDir::currentPath()
                                                                                 : directories_[int(FileDialogKind::Open)]);
  }
  const bool confirmed = memoryDialog_->exec() == QDialog::Accepted;
  for (QCompleter* completer : memoryDialog_->findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (!confirmed) return {};
  QStringList paths;
  for (const QString& path : memoryDialog_->selectedFiles()) paths.append(QDir::toNativeSeparators(path));
  return paths;
}

// Slot 1 of glossaryDialogs_ holds the export dialog, slot 0 the import one, each made once.
// Returns the first selected path, or an empty string on cancel or an empty selection; unlike Run,
// there is no check that a save folder exists.
QString FileDialogs::ChooseGlossary(bool save) {
  QFileDialog*& dialog = glossaryDialogs_[save ? 1 : 0];
  if (!dialog) {
    dialog = new QFileDialog(parent_);
    dialog->setObjectName(save ? QStringLiteral("GlossaryExportDialog") : QStringLiteral("GlossaryImportDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);  // as in Dialog()
    const QStringList filters =
        save ? QStringList{QStringLiteral("Глоссарий TBX (*.tbx) (*.tbx)"), QStringLiteral("Все файлы (*.*) (*)")}
             : QStringList{QStringLiteral("Глоссарии TBX и CSV (*.tbx *.csv) (*.tbx *.csv)"),
                           QStringLiteral("Все файлы (*.*) (*)")};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(save ? QStringLiteral("Экспорт глоссария") : QStringLiteral("Импорт глоссария"));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An export name typed without a suffix gets ".tbx".
    if (save) dialog->setDefaultSuffix(QStringLiteral("tbx"));
    dialog->setDirectory(directories_[int(FileDialogKind::Open)].isEmpty() ? QDir::currentPath()
                                                                          : directories_[int(FileDialogKind::Open)]);
  }
  const bool confirmed = dialog->exec() == QDialog::Accepted;
  for (QCompleter* completer : dialog->findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (!confirmed || dialog->selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(dialog->selectedFiles().first());
}
