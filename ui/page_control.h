#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <functional>

// Button-style tabs painted by their owner: the bar draws each tab's button
// frame (raised, or pressed for the active page, outlined while the mouse is
// over it) and leaves the inside to the draw-tab callback.
class ButtonTabBar : public QTabBar {
  Q_OBJECT

 public:
  using DrawTab = std::function<void(QPainter& painter, int index, const QRect& rect, bool active)>;

  explicit ButtonTabBar(QWidget* parent = nullptr);
  void SetDrawTab(DrawTab drawTab) { drawTab_ = std::move(drawTab); }

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  DrawTab drawTab_;
  int hovered_ = -1;
};

// A page control whose tabs are a ButtonTabBar.
class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageControl(QWidget* parent = nullptr);
  ButtonTabBar* ButtonBar() const { return bar_; }

 private:
  ButtonTabBar* bar_;
};
