#pragma once

#include <QDockWidget>
#include <QFutureWatcher>
#include <QList>
#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "checks/checks.h"
#include "checks/skip_list.h"

class EditorView;
class FindingsModel;
class NavigationView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;
class TextMarks;
class UserTerms;
class WorkModel;

// "Проверка переводов": the findings of the quality checks (checks/checks.h)
// over the accepted texts of the whole work, as a list to work through, with
// the counts per check and the word counts of the work in its header.
//
// It follows the work model: a record whose texts changed is checked again
// (one page costs tens of microseconds), the note too, and the one check
// across the work (ё and е) runs again over the texts it keeps; only a
// change of every record checks the whole work again. While hidden it only
// notes that it is behind, and catches up when shown.
//
// Its widgets are made when it is first shown or asked for its findings, so
// that a hidden panel costs the start-up nothing; one shown at start-up (as
// it was left) is made after the window's first paint.
//
// "Пропустить" hides a finding for good: the skip list of the current game
// folder lives in the user's data folder (the recovery journal's), keyed by
// the text's hash, so the finding comes back once the text changes.
// What the panel works over, handed in by the window that docks it.
struct ChecksPanelInputs {
  WorkModel& work;
  // The current monster, making one current, the edit mode and the list's focus.
  EditorView& view;
  // The page, a place selected in a pane, a notice.
  NavigationView& navigation;
  // The window whose first paint a panel shown at start-up waits for.
  QWidget& window;
  // The author's note, where a finding of the note is selected.
  QLineEdit* note = nullptr;
  // The translator's glossary (the terms check), when there is one.
  UserTerms* terms = nullptr;
  // The spelling engine, once its spellingLoaded signal has come: the
  // names are then looked for in their case forms too.
  TextMarks* marks = nullptr;
  // Enters edit mode as the window's Edit command does (the fixed monster
  // and a text that cannot be held refused as it says): a finding leads
  // into the Russian pane.
  std::function<void()> edit;
};

class ChecksPanel : public QDockWidget {
 public:
  // How many findings the list shows at least, however little room the
  // window has.
  static constexpr int VisibleFindings = 8;

  explicit ChecksPanel(const ChecksPanelInputs& inputs);
  ~ChecksPanel() override;

  // Where the skip list lives (the journal's folder); read again from there.
  // Called once the window is painted; until then, or until the panel's
  // command, nothing is checked.
  void SetDataFolder(const QString& folder);
  QString SkipListFile() const;

  // The command of its row: shows the panel with its list focused; hides it
  // when the list has the focus already.
  void ShowOrHide();

  // The findings listed, in list order (after the skips and the filter).
  const QList<Finding>& Listed() const;
  // Makes the finding in the list's row current: the monster, its page,
  // edit mode (Edit's refusals as they are) and the place selected in its
  // Russian pane with the focus there (or in the note). In edit mode only a
  // finding of the monster being edited is gone to, as the list and the
  // find commands leave the record alone then.
  void GoTo(int listRow);
  // The finding after (forward) or before the one last gone to, in list
  // order, gone to as GoTo does: after an Accept that fixed it, the one that
  // followed it. Shows the panel first when it is hidden; says so in the
  // status panel when there is none.
  void GoToNext(bool forward);
  // Skips the finding in the list's row for good; false when the skip list
  // could not be written (said so) or the user kept a damaged one.
  bool Skip(int listRow);
  // Brings everything up to date now (the work is checked lazily, from the
  // event loop).
  void Flush();

  // Whether the description of monster and page waits for review: with
  // "Только «Требует проверки»" on, only its findings are listed. Unset:
  // the option does nothing.
  std::function<bool(int monster, bool female)> needsReview;
  // The review marks changed: the list follows when it is filtered by them.
  void ReviewChanged();

  // Null until the panel is first shown or asked for its findings.
  QLabel* Label_Words = nullptr;
  QCheckBox* Check_NeedsReview = nullptr;
  QComboBox* Combo_Check = nullptr;
  QTreeView* List = nullptr;
  QPushButton* Btn_Skip = nullptr;

  void setVisible(bool visible) override;

 private:
  // The finding GoTo last went to, and whether there was one.
  Finding visited_;
  bool hasVisited_ = false;

 public:

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes the widgets and follows the model from then on; until then every
  // record counts as changed.
  void Build();
  // The texts as the checks see them, read from the model.
  void ReadRecord(int index);
  void CheckAll();
  void CheckSlot(int slot);
  void Update();
  void Refill();
  void StartYo();
  void YoDone();
  void LoadSkips();
  void ShowWords();
  const QString& RussianOf(const Finding& f) const;

  ChecksPanelInputs in_;
  FindingsModel* model_ = nullptr;
  QTimer* pending_ = nullptr;
  WorkTexts work_;
  std::unique_ptr<CheckContext> context_;
  bool contextWithEngine_ = false;
  // The findings of each page but the ё ones: slot 0 the note, 1 + 2 * index
  // a monster's Male page, 2 + 2 * index its Female page.
  std::vector<QList<Finding>> slots_;
  QList<Finding> yo_;
  std::vector<std::array<qint64, 2>> englishWords_;
  // What changed since the last update.
  bool allStale_ = true;
  bool noteStale_ = false;
  QSet<int> staleRecords_;
  bool yoStale_ = false;
  bool started_ = false;
  // The ё check across the work, in the background over a copy of the
  // texts; its result counts only if nothing was checked since it started.
  QFutureWatcher<QList<Finding>>* yoWatcher_ = nullptr;
  bool yoRunning_ = false;
  quint64 yoStarted_ = 0;
  quint64 yoGeneration_ = 0;
  bool yoAgain_ = false;

  QString dataFolder_;
  SkipList skips_;
  bool skipsRead_ = false;
  bool skipsDamaged_ = false;
  QString skipsError_;
};
