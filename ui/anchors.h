#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

enum Anchor : unsigned {
  AnchorLeft = 1,
  AnchorTop = 2,
  AnchorRight = 4,
  AnchorBottom = 8,
  AnchorLeftTop = AnchorLeft | AnchorTop,
  AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

// Keeps the children of one container at their distances to the container's
// edges they are anchored to. A child anchored to both edges of a direction
// stretches; one anchored to the far edge only moves; one anchored to the
// near edge (or neither) keeps its place and size in that direction.
//
// The distances are taken from a child's bounds whenever the program places
// it with SetBounds, measured against the size the children were last laid
// out for: the design size until the container's first resize, its size at
// the last resize after that. When the container
// is resized, every child is placed again from its distances, then the
// optional resized callback runs.
class AnchorSet : public QObject {
 public:
  AnchorSet(QWidget* container, QSize designSize, std::function<void()> resized = {});

  // Places child at its design bounds within the design size.
  void Add(QWidget* child, QRect designBounds, unsigned anchors);
  // Places child and takes its distances anew against the present size.
  void SetBounds(QWidget* child, QRect bounds);
  // Lays the children out for the container's present size.
  void Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Rule {
    QPointer<QWidget> child;
    unsigned anchors;
    int left, top, width, height;  // at the reference size
    int rightGap, bottomGap;       // to the container's edges then
  };
  void Record(Rule& rule, QRect bounds, QSize reference);
  void Place(const Rule& rule, QSize size) const;

  QWidget* container_;
  QSize designSize_;
  QSize laidOutSize_;
  std::function<void()> resized_;
  QList<Rule> rules_;
};
