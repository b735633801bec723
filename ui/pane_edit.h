#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The window's text panes. Qt 6.4's text control takes the first of the
// formats it is given to paste without looking whether there is one, and a
// clipboard that holds nothing at all (an X server where nothing was ever
// copied, or whose owner has gone) gives none: the paste read past an empty
// list and crashed the editor. Here data without a format pastes nothing;
// anything else is pasted as Qt does.
class PaneEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};
