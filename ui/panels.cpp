#include "ui/panels.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>

namespace {

QString SettingsKey(const QString& key) { return QStringLiteral("panels/") + key; }

}  // namespace

PanelHost::PanelHost(QMainWindow& window) : QObject(&window), window_(window) {}

QAction* PanelHost::AddPanel(QDockWidget* panel, const QString& key) {
  panel->setObjectName(QStringLiteral("Panel_") + key);
  panel->setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
  window_.addDockWidget(Qt::RightDockWidgetArea, panel);
  panel->setVisible(QSettings().value(SettingsKey(key), false).toBool());
  // Remembered when the user shows or hides it, not when the window closes.
  connect(panel->toggleViewAction(), &QAction::toggled, this,
          [key](bool shown) { QSettings().setValue(SettingsKey(key), shown); });
  // The window lays its docks out on its next turn of the event loop.
  const auto changed = [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (dockingChanged) dockingChanged();
        },
        Qt::QueuedConnection);
  };
  connect(panel, &QDockWidget::visibilityChanged, this, changed);
  connect(panel, &QDockWidget::topLevelChanged, this, changed);
  panels_.push_back(panel);
  return panel->toggleViewAction();
}

bool PanelHost::AnyDocked() const {
  for (const QDockWidget* panel : panels_)
    if (panel->isVisibleTo(&window_) && !panel->isFloating()) return true;
  return false;
}
