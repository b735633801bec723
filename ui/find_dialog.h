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
  // How to match, remembered under find/ in the settings. Replacing shows
  // all four, finding only the е = ё one.
  QCheckBox* Check_MatchCase;
  QCheckBox* Check_WholeWords;
  QCheckBox* Check_PreserveCase;
  QCheckBox* Check_YoIsE;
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
  bool relistPending_ = false;
  quint64 listedRevision_ = 0;  // the model's TextsRevision the list is of
  int replaced_ = 0;            // by the last Заменить всё, while its list stands
  qsizetype total_ = 0;
  QLabel* label_Replace_;
  QLabel* label_Where_;
  std::vector<FindMatch> shown_;
};
