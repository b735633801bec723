#pragma once

#include <QLineEdit>

// A line edit that marks the characters the translation file cannot hold
// with an orange background and says in a tooltip what the file will hold.
// A line edit keeps its text layout to itself, so the marks are painted over
// it: each marked character is filled and written again.
class MarkedLineEdit : public QLineEdit {
 public:
  explicit MarkedLineEdit(QWidget* parent = nullptr);

  // Replaces every character the file cannot hold, as one undo step.
  void ReplaceUnheld();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};
