/*
 * Draws the tabs of a QTabBar as bevelled buttons, pressed for the current page, and leaves each
 * button's inside to the owner's draw-tab callback. The bar keeps the index of the tab under the
 * mouse in hovered_, and outlines that tab while the bar is enabled. PageControl puts this bar
 * into a QTabWidget.
 */
#include "ui/page_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {
constexpr int TabGap = 3;      // between two buttons
constexpr int TabPadding = 12; // left and right of a caption
constexpr int FrameWidth = 2;  // of a button's bevel
}  // namespace

ButtonTabBar::ButtonTabBar(QWidget* parent) : QTabBar(parent) {
  // Without tracking, move events arrive only while a mouse button is held, so the hover outline
  // would not follow the pointer.
  setMouseTracking(true);
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
}

QSize ButtonTabBar::tabSizeHint(int index) const {
  const QFontMetrics fm(font());
  // The width is the caption plus padding on both sides plus the gap to the next button, which
  // paintEvent takes off again: a 60-pixel caption gives 60 + 24 + 3 = 87. The height is the
  // font's height plus both bevels and 6 more.
  return QSize(fm.horizontalAdvance(tabText(index)) + 2 * TabPadding + TabGap, fm.height() + 2 * FrameWidth + 6);
}

void ButtonTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < count(); ++i) {
    const QRect button = tabRect(i).adjusted(0, 0, -TabGap, 0);
    const bool active = i == currentIndex();
    qDrawWinButton(&painter, button, palette(), active, nullptr);
    const QRect inside = button.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    // Saving and restoring keeps the pen, brush or clip set by the callback from reaching the
    // outline and the next tab.
    painter.save();
    if (drawTab_) drawTab_(painter, i, inside, active);
    painter.restore();
    if (i == hovered_ && isEnabled()) {
      painter.setPen(palette().color(QPalette::Active, QPalette::Highlight));
      painter.setBrush(Qt::NoBrush);
      // A one-pixel pen draws one pixel past the right and bottom edges, so the rectangle shrinks
      // by one to stay inside the bevel.
      painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
    if (active && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = inside.adjusted(2, 2, -2, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void ButtonTabBar::mouseMoveEvent(QMouseEvent* event) {
  // tabAt gives -1 off every tab, the same value that leaveEvent sets.
  const int hovered = tabAt(event->position().toPoint());
  if (hovered != hovered_) {
    hovered_ = hovered;
    update();
  }
  QTabBar::mouseMoveEvent(event);
}

void ButtonTabBar::leaveEvent(QEvent* event) {
  hovered_ = -1;
  update();
  QTabBar::leaveEvent(event);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new ButtonTabBar(this)) {
  // QTabWidget expects its bar replaced before any page is added, so the constructor does it
  // first.
  setTabBar(bar_);
}
