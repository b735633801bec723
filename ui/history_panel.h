#pragma once

#include <QDockWidget>

class QUndoStack;
class QUndoView;

// "История правок": the steps of the work's undo history (the document's
// QUndoStack), oldest first under "<начало>", the current one selected; a
// click on a step goes back (or forward) to it. Its list is made when the
// panel is first shown. While the window edits a text the list is disabled:
// the panes' typing is not part of the history until accepted.
class HistoryPanel : public QDockWidget {
  Q_OBJECT

 public:
  HistoryPanel(QUndoStack& history, QWidget* parent);

  void setVisible(bool visible) override;
  void SetEditMode(bool editing);
  // Null until the panel is first shown.
  QUndoView* View() const { return view_; }

 private:
  void Build();

  QUndoStack& history_;
  QUndoView* view_ = nullptr;
  bool editing_ = false;
};
