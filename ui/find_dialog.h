#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "edit/find_replace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The find and replace window: the text to find, where to look, the
// replacement, how to match, and the list of matches (for replacing, each
// with a check box: only the checked ones are replaced). It stays open beside the main
// window; going to a match hides it and gives the main window back its
// focus through wentToMatch. Its commands are those of a FindReplace.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(FindReplace& find, QWidget* parent);

  // Shows the window for finding, or for replacing in the Russian
  // descriptions, with the text to find selected.
  void Open(bool replacing);
  // In edit mode the window works in the Russian panes of the monster being
  // edited: the list is found again there, and again in the work after.
  void SetEditMode(bool editing);

  // Runs after going to a match and after the texts changed.
  std::function<void()> wentToMatch;
  std::function<void()> textsChanged;

  QLineEdit* Edit_Find;
  QLineEdit* Edit_Replace;
  QCheckBox* Check_English;
  QCheckBox* Check_Russian;
  QCheckBox* Check_Names;
  // How to match, remembered under find/ in the settings. Replacing shows
  // all four, finding only the е = ё one.
  QCheckBox* Check_MatchCase;
  QCheckBox* Check_WholeWords;
  QCheckBox* Check_PreserveCase;
  QCheckBox* Check_YoIsE;
  // Where a replacement goes: the monster and page current when the window
  // opened, or every description (remembered under find/where). In edit
  // mode the window finds and replaces in the two Russian panes as typed,
  // so "все описания" waits for the view mode.
  enum ReplaceIn { InMonster, InPage, InAll };
  QComboBox* Combo_Where;
  // Check all, uncheck all and the other way round, for the replacing list.
  QPushButton* Btn_CheckAll;
  QPushButton* Btn_UncheckAll;
  QPushButton* Btn_Invert;
  QPushButton* Btn_Find;
  QPushButton* Btn_ReplaceAll;
  QPushButton* Btn_Close;
  QLabel* Label_Found;
  QTreeWidget* List_Found;

  // Runs the find and fills the list; the first match becomes current (and
  // gets the focus, unless an option re-ran it).
  void RunFind();
  // Replaces the checked matches of the list, or every match when the list
  // is not of the query as it stands.
  void ReplaceAll();
  FindOptions Options() const;
  // Goes to the list's current match.
  void GoToCurrent();

 private:
  unsigned Scopes() const;
  void List(bool focus);
  // Finds the replacing list again after the texts changed.
  void Relist();
  // "Найдено: …" under the list, with the checked ones while replacing.
  void ShowCount();
  // The matches replacing would take (checked, or past the list's end).
  std::vector<FindMatch> Chosen() const;
  // The matches of the list unchecked.
  std::vector<FindMatch> Unchosen() const;
  // Unchecks the listed ones of matches.
  void Uncheck(const std::vector<FindMatch>& matches);

  FindReplace& find_;
  bool replacing_ = false;
  // What the list shows, for replacing: every match (the list holds the
  // first FindListLimit; those past it count as checked).
  std::vector<FindMatch> all_;
  bool listed_ = false;  // the list is of Edit_Find's text and the options
  // Whether the matches past the list's end count as checked.
  bool pastListChecked_ = true;
  int whereMonster_ = 0;     // the monster and page of "этот монстр", "эта страница"
  bool whereMale_ = true;
  // Sets every check box of the list: checked, unchecked or the other way.
  void CheckAll(int how);
  bool relistPending_ = false;
  quint64 listedRevision_ = 0;  // the model's TextsRevision the list is of
  int replaced_ = 0;            // by the last Заменить всё, while its list stands
  qsizetype total_ = 0;
  QLabel* label_Replace_;
  QLabel* label_Where_;
  QLabel* label_WhereTo_;
  // Where "этот монстр" and "эта страница" are, and "все описания" offered
  // only in the view mode.
  void ShowWhere();
  std::vector<FindMatch> shown_;
};
