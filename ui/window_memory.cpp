#include "ui/window_memory.h"

#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString StateKey = QStringLiteral("window/state");
// The layout of the docks; a version that no longer matches the docks the
// window has is declined whole by restoreState.
constexpr int StateVersion = 1;

}  // namespace

void RestoreWindowPlacement(QMainWindow& window) {
  QSettings settings;
  const QByteArray geometry = settings.value(GeometryKey).toByteArray();
  if (geometry.isEmpty() || !window.restoreGeometry(geometry)) return;
  window.restoreState(settings.value(StateKey).toByteArray(), StateVersion);
  // restoreGeometry moves a window whose screen is gone onto one that is
  // there; one that merely no longer fits is kept within the free area here.
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  const QSize margins = frame.size() - window.size();
  const QSize size = window.size().boundedTo(free.size() - margins).expandedTo(window.minimumSize());
  if (size != window.size()) window.resize(size);
  frame = window.frameGeometry();
  QPoint at = frame.topLeft();
  at.setX(qMax(free.left(), qMin(at.x(), free.right() + 1 - frame.width())));
  at.setY(qMax(free.top(), qMin(at.y(), free.bottom() + 1 - frame.height())));
  if (at != frame.topLeft()) window.move(at);
}

void RememberWindowPlacement(const QMainWindow& window) {
  QSettings settings;
  settings.setValue(GeometryKey, window.saveGeometry());
  settings.setValue(StateKey, window.saveState(StateVersion));
}
