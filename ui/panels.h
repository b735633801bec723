#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QDockWidget;
class QMainWindow;
class QWidget;

// The place for side panels of the main window (similar texts, checks, ...):
// each a QDockWidget on the window's right that follows the work model
// (data/work_model.h) by itself. A panel starts hidden, so that while none
// is shown the window's designed layout is exactly as without panels; shown
// or hidden is remembered in the user's settings under "panels/<key>".
class PanelHost : public QObject {
 public:
  explicit PanelHost(QMainWindow& window);

  // Docks panel (the window takes it over) under key, shown as it was last
  // time, and returns its show/hide action for the panel's row of the
  // command table (a menu item and a key of its own).
  QAction* AddPanel(QDockWidget* panel, const QString& key);
  const std::vector<QDockWidget*>& Panels() const { return panels_; }
  // The window the panels dock in.
  QMainWindow& Window() const { return window_; }
  // Whether a panel is shown docked in the window (not floating): then it
  // takes room from the window beside the central widget.
  bool AnyDocked() const;
  // Runs, after the window has laid the panels out again, whenever a panel
  // is shown, hidden, docked or undocked.
  std::function<void()> dockingChanged;
  // Runs for a panel the user has just floated, after dockingChanged.
  std::function<void(QDockWidget*)> floated;

 private:
  QMainWindow& window_;
  std::vector<QDockWidget*> panels_;
};

// For a panel's contents made on first show: runs build now once window is
// shown, or, while it is not yet, from the event loop after its first paint
// (a panel shown at start-up as it was left), with context alive.
void BuildWhenPainted(QWidget& window, QObject& context, std::function<void()> build);
