#pragma once

#include <QDialog>

#include "spell/terms.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class UserTerms;

// "Добавить в глоссарий…" and the editing of one entry: the English term,
// the Russian term and the note, to confirm or correct. OK stays disabled
// until the entry may stand in a glossary; what is wrong is said beside it.
class TermDialog : public QDialog {
 public:
  TermDialog(QWidget* parent, const QString& title, const TermEntry& entry);
  TermEntry Entry() const;

  QLineEdit* Edit_English = nullptr;
  QLineEdit* Edit_Russian = nullptr;
  QLineEdit* Edit_Note = nullptr;

 private:
  void Check();

  QLabel* problem_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

// Asks for entry's corrections and puts it into terms; false when cancelled
// or when it could not be written (said through the message seam).
bool AddTermWithDialog(QWidget* parent, UserTerms& terms, const TermEntry& entry);

// "Глоссарий": the translator's terms listed, to add, edit and delete; every
// change is written to the user's file at once.
class GlossaryDialog : public QDialog {
 public:
  GlossaryDialog(QWidget* parent, UserTerms& terms);

  QTableWidget* List = nullptr;

 private:
  void Fill();
  void EditCurrent();
  void DeleteCurrent();

  UserTerms& terms_;
};
