/*
 * Dock panel whose undo view over the shared history stack is built lazily when the panel is shown
 * and is disabled while the window edits; the edit flag is stored so that a view built later
 * starts in the right state.
 */
#include "ui/history_panel.h"

#include <QUndoView>

#include "ui/panels.h"

HistoryPanel::HistoryPanel(QUndoStack& history, QWidget* parent)
    : QDockWidget(QStringLiteral("История правок"), parent), history_(history) {
  setObjectName(QStringLiteral("HistoryPanel"));
}

void HistoryPanel::setVisible(bool visible) {
  if (visible) BuildWhenPainted(*window(), *this, [this] { Build(); });
  QDockWidget::setVisible(visible);
}

void HistoryPanel::Build() {
  // Later shows reuse the one view instead of building another.
  if (view_) return;
  view_ = new QUndoView(&history_, this);
  view_->setObjectName(QStringLiteral("List_History"));
  view_->setAccessibleName(windowTitle());
  view_->setEmptyLabel(QStringLiteral("<начало>"));
  view_->setEnabled(!editing_);
  setWidget(view_);
}

void HistoryPanel::SetEditMode(bool editing) {
  editing_ = editing;
  if (view_) view_->setEnabled(!editing);
}
