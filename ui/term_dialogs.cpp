/*
 * Dialogs over the translator's own glossary of terms, kept in UserTerms. TermDialog edits one
 * entry in three line edits and rechecks it with TermEntryFault on every keystroke.
 * AddTermWithDialog prefills that dialog from an existing entry with the same key, then passes the
 * result to UserTerms::Add. GlossaryDialog lists UserTerms::Entries in a read-only table and sends
 * add, edit and delete through UserTerms. After each of them it rebuilds the table with Fill,
 * whether or not the write succeeded. Failed writes are reported as warnings through Messages().
 */
#include "ui/term_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "edit/user_terms.h"
#include "platform/messages.h"

TermDialog::TermDialog(QWidget* parent, const QString& title, const TermEntry& entry) : QDialog(parent) {
  setObjectName(QStringLiteral("TermDialog"));
  setWindowTitle(title);
  auto* form = new QFormLayout;
  // Every edit is connected to Check, so the OK button and the problem line follow each keystroke
  // in any of the three fields.
  const auto line = [&](const char* name, const QString& text, int limit) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(limit);
    edit->setMinimumWidth(320);
    connect(edit, &QLineEdit::textChanged, this, &TermDialog::Check);
    return edit;
  };
  Edit_English = line("Edit_English", entry.english, TermMaxLength);
  Edit_Russian = line("Edit_Russian", entry.russian, TermMaxLength);
  Edit_Note = line("Edit_Note", entry.note, TermNoteMaxLength);
  form->addRow(QStringLiteral("&Английский термин:"), Edit_English);
  form->addRow(QStringLiteral("&Русский термин:"), Edit_Russian);
  form->addRow(QStringLiteral("&Примечание:"), Edit_Note);
  problem_ = new QLabel(this);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons_);
  // Checked once before any typing, so OK starts disabled when the given entry already has a
  // fault.
  Check();
  // What is still to be typed gets the keyboard.
  (entry.english.trimmed().isEmpty() ? Edit_English : Edit_Russian)->setFocus();
}

TermEntry TermDialog::Entry() const {
  // The fields are trimmed here, so Check judges exactly the values the caller will store.
  return {Edit_English->text().trimmed(), Edit_Russian->text().trimmed(), Edit_Note->text().trimmed()};
}

void TermDialog::Check() {
  const QString fault = TermEntryFault(Entry());
  // The fault is shown with its first letter upper-cased; an empty fault clears the line and
  // enables OK.
  problem_->setText(fault.isEmpty() ? QString() : fault.left(1).toUpper() + fault.mid(1));
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(fault.isEmpty());
}

bool AddTermWithDialog(QWidget* parent, UserTerms& terms, const TermEntry& given) {
  TermEntry entry = given;
  // A term already there comes with its translation, to correct.
  const QString key = TermKey(given.english);
  // Only the Russian text and note the caller left empty are filled from the stored entry. The
  // English text takes the stored spelling. Should several entries share the key, the last one in
  // the list wins.
  for (const TermEntry& e : terms.Entries())
    if (!key.isEmpty() && TermKey(e.english) == key) {
      entry.english = e.english;
      if (entry.russian.trimmed().isEmpty()) entry.russian = e.russian;
      if (entry.note.trimmed().isEmpty()) entry.note = e.note;
    }
  TermDialog dialog(parent, QStringLiteral("Добавить в глоссарий"), entry);
  // On cancel, terms is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  QString error;
  // When Add fails, error holds its reason, which goes into the warning.
  if (terms.Add(dialog.Entry(), error)) return true;
  Messages().Show(MessageIcon::Warning, QStringLiteral("Термин не записан в глоссарий: ") + error);
  return false;
}

GlossaryDialog::GlossaryDialog(QWidget* parent, UserTerms& terms) : QDialog(parent), terms_(terms) {
  setObjectName(QStringLiteral("GlossaryDialog"));
  setWindowTitle(QStringLiteral("Глоссарий"));
  resize(640, 420);
  // Three columns, one per TermEntry field. Sorting is off and cells cannot be edited, so table
  // row i always shows Entries()[i]; EditCurrent and DeleteCurrent rely on this.
  List = new QTableWidget(0, 3, this);
  List->setObjectName(QStringLiteral("List"));
  List->setHorizontalHeaderLabels({QStringLiteral("Английский"), QStringLiteral("Русский"), QStringLiteral("Примечание")});
  List->horizontalHeader()->setStretchLastSection(true);
  List->verticalHeader()->hide();
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setSortingEnabled(false);
  connect(List, &QTableWidget::cellDoubleClicked, this, &GlossaryDialog::EditCurrent);
  auto* add = new QPushButton(QStringLiteral("&Добавить…"), this);
  auto* edit = new QPushButton(QStringLiteral("&Изменить…"), this);
  auto* remove = new QPushButton(QStringLiteral("&Удалить"), this);
  auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
  // With no button auto-default, Enter in the table reaches the table's own shortcut and edits the
  // entry instead of pressing a button.
  add->setAutoDefault(false);
  edit->setAutoDefault(false);
  remove->setAutoDefault(false);
  close->setAutoDefault(false);
  // The table is rebuilt even after a cancel or a failed write; Fill keeps the current row.
  connect(add, &QPushButton::clicked, this, [this] {
    AddTermWithDialog(this, terms_, {});
    Fill();
  });
  connect(edit, &QPushButton::clicked, this, &GlossaryDialog::EditCurrent);
  connect(remove, &QPushButton::clicked, this, &GlossaryDialog::DeleteCurrent);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Enter edits the entry, Delete deletes it; Escape closes.
  for (const auto& [key, slot] : {std::pair{Qt::Key_Return, &GlossaryDialog::EditCurrent},
                                  {Qt::Key_Enter, &GlossaryDialog::EditCurrent},
                                  {Qt::Key_Delete, &GlossaryDialog::DeleteCurrent}}) {
    // A WidgetShortcut fires only while the table has focus, so Enter and Delete in the other
    // widgets work as usual.
    auto* shortcut = new QShortcut(QKeySequence(key), List, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, slot);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(add);
  row->addWidget(edit);
  row->addWidget(remove);
  row->addStretch();
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List);
  layout->addLayout(row);
  Fill();
  List->setFocus();
}

void GlossaryDialog::Fill() {
  // Keeps the current row across the rebuild, clamped to the new last row. For example, deleting
  // row 4 of 5 leaves 4 rows, and min(4, 3) selects row 3. A row of -1 (nothing selected) becomes
  // 0.
  const int current = qMax(0, List->currentRow());
  const QList<TermEntry>& entries = terms_.Entries();
  List->setRowCount(int(entries.size()));
  for (int i = 0; i < entries.size(); ++i) {
    List->setItem(i, 0, new QTableWidgetItem(entries[i].english));
    List->setItem(i, 1, new QTableWidgetItem(entries[i].russian));
    List->setItem(i, 2, new QTableWidgetItem(entries[i].note));
  }
  List->resizeColumnsToContents();
  if (!entries.isEmpty()) List->setCurrentCell(qMin(current, int(entries.size()) - 1), 0);
}

void GlossaryDialog::EditCurrent() {
  const int row = List->currentRow();
  // The current row is -1 when nothing is selected; rows past the list are refused as well.
  if (row < 0 || row >= terms_.Entries().size()) return;
  // A copy, because Replace changes the list the reference would point into.
  const TermEntry old = terms_.Entries()[row];
  TermDialog dialog(this, QStringLiteral("Изменить термин"), old);
  if (dialog.exec() != QDialog::Accepted) return;
  QString error;
  // The stored entry is found by its old English term, so the English term itself can be changed
  // here.
  if (!terms_.Replace(old.english, dialog.Entry(), error))
    Messages().Show(MessageIcon::Warning, QStringLiteral("Глоссарий не записан: ") + error);
  Fill();
}

void GlossaryDialog::DeleteCurrent() {
  const int row = List->currentRow();
  if (row < 0 || row >= terms_.Entries().size()) return;
  QString error;
  if (!terms_.Remove(terms_.Entries()[row].english, error))
    Messages().Show(MessageIcon::Warning, QStringLiteral("Глоссарий не записан: ") + error);
  // Rebuilt even on failure, so the table shows what UserTerms holds.
  Fill();
}
