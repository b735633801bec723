#include "ui/panels.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace {

QString SettingsKey(const QString& key) { return QStringLiteral("panels/") + key; }

// Runs its callback once, from the event loop after the watched window's
// first paint, then goes.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget& window, QObject& context, std::function<void()> build)
      : QObject(&window), context_(&context), build_(std::move(build)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        if (context_) build_();
        deleteLater();
      });
    }
    return false;
  }

 private:
  QPointer<QObject> context_;
  std::function<void()> build_;
};

}  // namespace

void BuildWhenPainted(QWidget& window, QObject& context, std::function<void()> build) {
  if (window.isVisible())
    build();
  else
    new AfterFirstPaint(window, context, std::move(build));
}

PanelHost::PanelHost(QMainWindow& window) : QObject(&window), window_(window) {}

QAction* PanelHost::AddPanel(QDockWidget* panel, const QString& key) {
  panel->setObjectName(QStringLiteral("Panel_") + key);
  panel->setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
  window_.addDockWidget(Qt::RightDockWidgetArea, panel);
  panel->setVisible(QSettings().value(SettingsKey(key), false).toBool());
  // Remembered when the user shows or hides it, not when the window closes:
  // a closing window hides its docks too, and says so through the same action.
  connect(panel->toggleViewAction(), &QAction::toggled, this, [this, key](bool shown) {
    if (window_.isVisible()) QSettings().setValue(SettingsKey(key), shown);
  });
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
  connect(panel, &QDockWidget::topLevelChanged, this, [this, panel](bool floating) {
    if (!floating) return;
    QMetaObject::invokeMethod(
        this,
        [this, panel] {
          if (floated) floated(panel);
        },
        Qt::QueuedConnection);
  });
  panels_.push_back(panel);
  return panel->toggleViewAction();
}

bool PanelHost::AnyDocked() const {
  for (const QDockWidget* panel : panels_)
    if (panel->isVisibleTo(&window_) && !panel->isFloating()) return true;
  return false;
}
