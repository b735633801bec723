#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>
#include <vector>

#include "edit/editor.h"
#include "edit/editor_view.h"
#include "edit/po_commands.h"
#include "edit/find_replace.h"
#include "edit/navigation_view.h"
#include "edit/unheld_replace.h"

class AnchorSet;
class ChecksPanel;
class FileDialogs;
class FindDialog;
struct CommandControls;
class JournalKeeper;
class MonsterGrid;
class PageControl;
class PanelHost;
class RecentFiles;
class ReviewUi;
class QUndoStack;
class SimilarPanel;
class HistoryPanel;
class QAction;
class QDockWidget;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class StatusPanel;
class TextMarks;
class UserTerms;

// Layout constants, in pixels.
inline constexpr int Border = 4;          // margin left and right of each half of the window
inline constexpr int Spacing = 4;         // gap between stacked controls
inline constexpr int ColWidth_Num = 32;   // the list's number column, grid line included
inline constexpr int ColWidth_State = 24; // the list's status column, grid line included

// The program's main window: the monster list on the left, the Male and
// Female pages with the English and Russian descriptions on the right, the
// tool buttons, the author's note, the search box and the mode.
//
// It is the view of the editing commands: each handler is one call into its
// Editor. It follows the work model (data/work_model.h): Edit_Copyright
// mirrors the model's note both ways, and the list, the progress and the
// marks follow its changes.
class TForm_Main : public QMainWindow, public EditorView, public NavigationView {
  Q_OBJECT

 public:
  // Edits work, which outlives the window.
  explicit TForm_Main(WorkModel& work, QWidget* parent = nullptr);

  // The document the window edits.
  WorkModel& Document() const { return editor_.Document(); }
  ~TForm_Main() override;

  // Form events.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void FormResize();
  void Tab_MaleResize();
  void Tab_FemaleResize();
  void FormClose(QCloseEvent* event);
  // Enter and Escape, routed by the control that holds the focus (see
  // RouteFocusKey in ui/key_router.h), before that control and the menus see the key. True when
  // the key was handled.
  bool FormShortCut(int key);

  // The list's cell-selection: shows the monster of row in the panes; the
  // header row 0 does nothing.
  void SelectMonster(int row);
  // The list's current row (0 before any) and the window's own way to make
  // one current: as MakeMonsterCurrent, over rows (ui/monster_grid.h).
  int CurrentRow() const;
  void MakeRowCurrent(int row);
  void SetStatus(const QString& text);
  // Starts keeping the recovery journal of the current directory's game in
  // dataFolder, first offering back the work an editor left unsaved there.
  // Called once, before the window takes input.
  void StartJournal(const QString& dataFolder);
  JournalKeeper* Journal() const { return journal_.get(); }
  // The marks on the texts, the spelling and the glossary.
  TextMarks* Marks() const { return marks_; }
  // The place of the side panels (ui/panels.h).
  PanelHost* Panels() const { return panels_; }
  // "Проверка переводов" (ui/checks_panel.h).
  ChecksPanel* Checks() const { return checks_; }
  // The panel of similar texts (ui/similar_panel.h).
  SimilarPanel* Similar() const { return similar_; }
  // The review marks, their panel and commands (ui/review_ui.h).
  ReviewUi* Review() const { return review_.get(); }
  // The translator's glossary of the game folder (edit/user_terms.h).
  UserTerms* Terms() const { return terms_; }

  // Painting of the list's cells and the pages' tabs.
  void GridDrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected);
  void PagesDrawTab(QPainter& painter, int index, const QRect& rect, bool active);

  // Command handlers. Each command of the menus, the buttons and the list's
  // context menu is a row of MainWindowCommands() (ui/command_table.cpp).
  void GridSelectCell(int row);
  void Btn_EditClick();
  void Btn_OKClick();
  void Btn_CancelClick();
  void Btn_RestoreClick();
  void Btn_NewClick();
  void Btn_LoadClick();
  void Btn_SaveClick();
  void MenuItem_ExitClick();
  void MenuItem_AboutClick();
  void MenuItem_SpellingClick();
  void MenuItem_ExportPoClick();
  void MenuItem_ImportPoClick();
  void Edit_SearchChange();
  void MenuItem_NextUntranslatedClick();
  void MenuItem_PreviousUntranslatedClick();
  void MenuItem_FindClick();
  void MenuItem_FindNextClick();
  void MenuItem_FindPreviousClick();
  void MenuItem_ReplaceClick();
  void MenuItem_UndoReplaceClick();
  void MenuItem_UndoClick();
  void MenuItem_RedoClick();
  void MenuItem_HistoryClick();
  void MenuItem_ChecksClick();
  void MenuItem_SimilarClick();
  void MenuItem_TakeSimilar1Click();
  void MenuItem_TakeSimilar2Click();
  void MenuItem_TakeSimilar3Click();
  void MenuItem_TakeSentence1Click();
  void MenuItem_TakeSentence2Click();
  void MenuItem_TakeSentence3Click();
  void MenuItem_FemaleFromMaleClick();
  void MenuItem_MaleFromFemaleClick();
  void MenuItem_AttachMemoryClick();
  void MenuItem_DetachMemoryClick();
  void MenuItem_BringBackCancelledClick();
  void MenuItem_LineBreakClick();
  void MenuItem_ReopenClosedClick();
  void MenuItem_SaveSameClick();
  void MenuItem_NextFindingClick();
  void MenuItem_PreviousFindingClick();
  void MenuItem_ReplaceUnheldClick();
  void MenuItem_SetDraftClick();
  void MenuItem_SetNeedsReviewClick();
  void MenuItem_SetReviewedClick();
  void MenuItem_NextToReviewClick();
  void MenuItem_PreviousToReviewClick();
  void MenuItem_ReviewNoteClick();
  void MenuItem_ReviewPanelClick();
  void MenuItem_AddTermClick();
  void MenuItem_GlossaryClick();
  void MenuItem_ImportGlossaryClick();
  void MenuItem_ExportGlossaryClick();
  // A file of the Файл menu's recent list: Open with that name, or, when it
  // is gone, a message and its item removed.
  void OpenRecent(const QString& fileName);
  RecentFiles* Recent() const { return recent_; }

  // The translation's progress in the status panel, from the table.
  void UpdateProgress();
  // The find and replace window, made on first use.
  FindDialog* FindWindow();

  // EditorView.
  AnsiString PaneText(Pane pane) const override;
  void SetPaneText(Pane pane, const AnsiString& text) override;
  void ReplacePaneText(Pane pane, const AnsiString& text) override;
  void InsertPaneText(Pane pane, const AnsiString& text) override;
  int CurrentMonster() const override;
  void MakeMonsterCurrent(int index) override;
  void SetEditMode(bool editing) override;
  bool IsEditMode() const override;
  bool MalePageActive() const override;
  void FocusPane(Pane pane) override;
  int PaneCursor(Pane pane) const override;
  void SetPaneCursor(Pane pane, int position) override;
  void FocusGrid() override;
  void RepaintGrid() override;
  bool RunFileDialog(FileDialogKind kind, QString& fileName) override;
  void SetDialogDirectory(FileDialogKind kind, const QString& directory) override;
  void SetDialogFileName(const QString& fileName) override;
  // Runs work here with the wait cursor up until it ends.
  void RunBusy(const std::function<void()>& work) override;

  // NavigationView. A notice stays until the next one; an empty text clears it.
  void SetMalePageActive(bool male) override;
  void SelectInPane(Pane pane, qsizetype start, qsizetype length) override;
  void ShowNotice(const QString& text) override;

  QPlainTextEdit* Memo(Pane pane) const;

  // Controls, named as the tests and tools find them.
  QToolButton* Btn_New;
  QToolButton* Btn_Load;
  QToolButton* Btn_Save;
  QToolButton* Btn_Edit;
  QToolButton* Btn_OK;
  QToolButton* Btn_Cancel;
  QToolButton* Btn_Restore;
  QLabel* Label_Copyright;
  QLineEdit* Edit_Copyright;
  MonsterGrid* Grid;
  QLabel* Label_Search;
  QLineEdit* Edit_Search;
  PageControl* Pages;
  QWidget* Tab_Male;
  QLabel* Label_Eng_Male;
  QPlainTextEdit* Memo_Eng_Male;
  QLabel* Label_Rus_Male;
  QPlainTextEdit* Memo_Rus_Male;
  QWidget* Tab_Female;
  QLabel* Label_Eng_Female;
  QPlainTextEdit* Memo_Eng_Female;
  QLabel* Label_Rus_Female;
  QPlainTextEdit* Memo_Rus_Female;
  QFrame* Panel_Status;
  QLabel* Label_Status;
  QLabel* Label_Progress;
  QLabel* Label_Notice;
  // The journal's state while it is not written whole: a short word, the
  // reason in its tooltip; hidden while all is well.
  QLabel* Label_Journal;

  QMenu* Menu_File;
  QAction* MenuItem_New;
  QAction* MenuItem_Load;
  QAction* MenuItem_Save;
  QAction* MenuItem_Exit;
  QMenu* Menu_Edit;
  QAction* MenuItem_Edit;
  QAction* MenuItem_OK;
  QAction* MenuItem_Cancel;
  QAction* MenuItem_Restore;
  QAction* MenuItem_NextUntranslated;
  QAction* MenuItem_PreviousUntranslated;
  QAction* MenuItem_Find;
  QAction* MenuItem_FindNext;
  QAction* MenuItem_FindPrevious;
  QAction* MenuItem_Replace;
  QAction* MenuItem_UndoReplace;
  QAction* MenuItem_Undo;
  QAction* MenuItem_Redo;
  QAction* MenuItem_History;
  QAction* MenuItem_Spelling;
  QAction* MenuItem_Similar;
  QAction* Menu_About;

  QMenu* Popup;
  QAction* PopupItem_Edit;
  QAction* PopupItem_New;
  QAction* PopupItem_Load;
  QAction* PopupItem_Save;

  // The file dialogs, made on first use (they cost a good part of start-up).
  QFileDialog* OpenDialog();
  QFileDialog* SaveDialog();

  QPixmap Bmp_Modified;
  QPixmap Bmp_Present;

 protected:
  // Sees every key meant for a control of this window before the control.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreatePage(QWidget* page, const QString& caption, QLabel*& labelEng, QPlainTextEdit*& memoEng,
                  QLabel*& labelRus, QPlainTextEdit*& memoRus, AnchorSet*& anchors);
  void CreateMenus();
  void Connect();
  void ConnectModel();
  // Edit_Copyright shows the model's note.
  void ShowNote();
  void PageResize(QWidget* page, AnchorSet* anchors, QLabel* labelEng, QPlainTextEdit* memoEng, QLabel* labelRus,
                  QPlainTextEdit* memoRus);
  void ShowGridPopup(QWidget* source, const QPoint& pos);
  void KeepDesignedClientHeight();
  void PlaceFloatingPanel(QDockWidget* panel);
  // Keeps the client area at its designed width or more beside the docked
  // side panels.
  void KeepClientBesidePanels();
  // Takes the Russian text of the similar panel's match at place (0 the best).
  void TakeSimilar(int place);
  void TakeSentence(int place);
  void GenderVersionOfPage(bool toFemale);
  // The journal keeper's state line (empty: written whole).
  void ShowJournalState(const QString& text);
  // The menu item of the command whose shortcut the key is, or nullptr.
  QAction* MenuShortcut(const QKeyEvent& key) const;

  AnchorSet* clientAnchors_ = nullptr;
  AnchorSet* maleAnchors_ = nullptr;
  AnchorSet* femaleAnchors_ = nullptr;
  TextMarks* marks_ = nullptr;
  UserTerms* terms_ = nullptr;
  PanelHost* panels_ = nullptr;
  ChecksPanel* checks_ = nullptr;
  SimilarPanel* similar_ = nullptr;
  HistoryPanel* history_ = nullptr;
  bool mirroringNote_ = false;
  // The window's size as last fitted to the menu bar; another size means
  // the user has resized it.
  QSize fittedSize_;
  QSize heldFrame_;  // the frame HoldMinimumWindowSize last went by
  QSize heldLeast_;  // and the least size
  // The least size of the window without its frame while a panel is docked
  // (empty while none is), and the width and height the window grew by for
  // them.
  QSize panelsLeast_;
  int panelsGrowth_ = 0;
  int panelsHeightGrowth_ = 0;
  int panelsShift_ = 0;  // and how far it moved left to stay on the screen
  int panelsRise_ = 0;   // and up
  bool panelsRoomPending_ = false;
  std::unique_ptr<FileDialogs> dialogs_;
  StatusPanel* status_ = nullptr;
  // The controls of each row of MainWindowCommands().
  std::vector<CommandControls> commandControls_;
  Editor editor_;
  std::unique_ptr<JournalKeeper> journal_;
  PoCommands po_;
  FindReplace find_;
  FindDialog* findDialog_ = nullptr;
  UnheldReplace unheld_;
  RecentFiles* recent_ = nullptr;
  std::unique_ptr<ReviewUi> review_;
};
