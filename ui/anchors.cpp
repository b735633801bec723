/*
 * Keeps child widgets at fixed distances from a container's edges. Add and SetBounds record each
 * child's offsets and its right and bottom gaps against a reference size. Each container resize,
 * caught by the event filter, makes Apply place all children again from those numbers.
 */
#include "ui/anchors.h"

#include <QEvent>
#include <QWidget>

AnchorSet::AnchorSet(QWidget* container, QSize designSize, std::function<void()> resized)
    : QObject(container), container_(container), designSize_(designSize), laidOutSize_(designSize),
      resized_(std::move(resized)) {
  container->installEventFilter(this);
}

void AnchorSet::Record(Rule& rule, QRect bounds, QSize reference) {
  rule.left = bounds.x();
  rule.top = bounds.y();
  rule.width = bounds.width();
  rule.height = bounds.height();
  // Example: bounds (10, 20, 100×30) in a 400×300 reference give rightGap 290 and bottomGap 250.
  rule.rightGap = reference.width() - (bounds.x() + bounds.width());
  rule.bottomGap = reference.height() - (bounds.y() + bounds.height());
}

void AnchorSet::Add(QWidget* child, QRect designBounds, unsigned anchors) {
  Rule rule{child, anchors, 0, 0, 0, 0, 0, 0};
  Record(rule, designBounds, designSize_);
  rules_.append(rule);
  // Until the container gets its first size, the child stands as designed.
  child->setGeometry(designBounds);
}

void AnchorSet::SetBounds(QWidget* child, QRect bounds) {
  for (Rule& rule : rules_) {
    if (rule.child == child) {
      Record(rule, bounds, laidOutSize_);
      break;
    }
  }
  child->setGeometry(bounds);
}

void AnchorSet::Place(const Rule& rule, QSize size) const {
  if (!rule.child) return;
  int x = rule.left, w = rule.width;
  // With that rule in a 500-wide container, left and right anchors give width 500 − 290 − 10 =
  // 200, while the right anchor alone gives x 500 − 290 − 100 = 110.
  if ((rule.anchors & AnchorRight) != 0) {
    if ((rule.anchors & AnchorLeft) != 0)
      w = size.width() - rule.rightGap - rule.left;
    else
      x = size.width() - rule.rightGap - rule.width;
  }
  int y = rule.top, h = rule.height;
  if ((rule.anchors & AnchorBottom) != 0) {
    if ((rule.anchors & AnchorTop) != 0)
      h = size.height() - rule.bottomGap - rule.top;
    else
      y = size.height() - rule.bottomGap - rule.height;
  }
  rule.child->setGeometry(x, y, qMax(0, w), qMax(0, h));
}

void AnchorSet::Apply() {
  const QSize size = container_->size();
  // Stored before placing, so a later SetBounds measures its gaps against this size.
  laidOutSize_ = size;
  for (const Rule& rule : rules_) Place(rule, size);
}

bool AnchorSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_ && event->type() == QEvent::Resize) {
    Apply();
    if (resized_) resized_();
  }
  // Returning false lets the container handle the resize itself too.
  return false;
}
