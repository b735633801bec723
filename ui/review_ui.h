#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "data/review_state.h"

class EditorView;
class MonsterGrid;
class NavigationView;
class PanelHost;
class QAction;
class QPainter;
class QRect;
class QUndoStack;
class QWidget;
class ReviewBook;
class ReviewPanel;
class WorkModel;

// The window's side of the review marks: the book of the work's marks, its
// panel, the list's mark, the side file on Open and Save, and the commands
// of the Правка menu. Takes what it needs of the window one by one.
class ReviewUi : public QObject {
 public:
  struct Inputs {
    QWidget* window;  // parent of the note's dialog
    WorkModel& work;
    QUndoStack& history;
    EditorView& view;
    NavigationView& navigation;
    MonsterGrid& grid;
    PanelHost& panels;
    // Shows a message of an error.
    std::function<void(const QString&)> showError;
    // Follows every change of what the progress counts.
    std::function<void()> progressChanged;
  };
  explicit ReviewUi(Inputs inputs);
  ~ReviewUi() override;

  ReviewBook& Book() const { return *book_; }
  ReviewPanel& Panel() const { return *panel_; }
  QAction* PanelToggle() const { return toggle_; }

  // The commands: the state of the description shown, the next or previous
  // one waiting for review, the note of the monster shown.
  void SetState(ReviewState state);
  void GoToNeedingReview(bool forward);
  void EditNote();

  // New (empty fileName) or Open: the side file beside fileName read.
  void WorkReplaced(const QString& fileName);
  // A save of fileName succeeded: the side file written beside it.
  void Saved(const QString& fileName);

  // The list's mark, drawn over the Russian name's cell of row.
  void DrawMark(QPainter& painter, int column, int row, const QRect& rect) const;
  // The progress of the review, for the status panel.
  ReviewProgress Progress() const;

 private:
  Inputs in_;
  std::unique_ptr<ReviewBook> book_;
  ReviewPanel* panel_ = nullptr;
  QAction* toggle_ = nullptr;
};
