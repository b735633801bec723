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
class QWidget;
class ReviewBook;
class ReviewPanel;
class WorkModel;

// The window's side of the review marks the work keeps (WorkModel::Review()):
// their panel, the list's mark and the commands of the Правка menu. Takes
// what it needs of the window one by one.
class ReviewUi : public QObject {
 public:
  struct Inputs {
    QWidget* window;  // parent of the note's dialog
    WorkModel& work;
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

  ReviewBook& Book() const;
  ReviewPanel& Panel() const { return *panel_; }
  QAction* PanelToggle() const { return toggle_; }

  // The commands: the state of the description shown, the next or previous
  // one waiting for review, the note of the monster shown.
  void SetState(ReviewState state);
  void GoToNeedingReview(bool forward);
  void EditNote();

  // The list's mark, drawn over the Russian name's cell of row.
  void DrawMark(QPainter& painter, int column, int row, const QRect& rect) const;
  // The progress of the review, for the status panel.
  ReviewProgress Progress() const;

 private:
  Inputs in_;
  ReviewPanel* panel_ = nullptr;
  QAction* toggle_ = nullptr;
};
