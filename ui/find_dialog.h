#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "edit/find_replace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The find and replace window: the text to find, where to look, the
// replacement, and the list of matches. It stays open beside the main
// window; going to a match hides it and gives the main window back its
// focus through wentToMatch. Its commands are those of a FindReplace.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(FindReplace& find, QWidget* parent);

  // Shows the window for finding, or for replacing in the Russian
  // descriptions, with the text to find selected.
  void Open(bool replacing);
  // Disabled in edit mode, like the monster list, all but its Закрыть.
  void SetEditMode(bool editing);

  // Runs after going to a match and after the texts changed.
  std::function<void()> wentToMatch;
  std::function<void()> textsChanged;

  QLineEdit* Edit_Find;
  QLineEdit* Edit_Replace;
  QCheckBox* Check_English;
  QCheckBox* Check_Russian;
  QCheckBox* Check_Names;
  QPushButton* Btn_Find;
  QPushButton* Btn_ReplaceAll;
  QPushButton* Btn_Close;
  QLabel* Label_Found;
  QTreeWidget* List_Found;

  // Runs the find and fills the list; the first match becomes current.
  void RunFind();
  void ReplaceAll();
  // Goes to the list's current match.
  void GoToCurrent();

 private:
  unsigned Scopes() const;

  FindReplace& find_;
  bool replacing_ = false;
  QLabel* label_Replace_;
  QLabel* label_Where_;
  std::vector<FindMatch> shown_;
};
