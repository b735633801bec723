#pragma once

#include <QDockWidget>
#include <QString>
#include <optional>

class QLabel;
class QPlainTextEdit;
class ReviewBook;

// "Проверка и заметка": the review state of the description shown in the
// panes and the note of its monster, read-only; the commands of the Правка
// menu change them. Follows the book and the current monster and page it is
// told of.
class ReviewPanel : public QDockWidget {
 public:
  ReviewPanel(const ReviewBook& book, QWidget* parent);
  // The description now shown.
  void Show(int index, bool female);

  QLabel* Label_ReviewState = nullptr;
  QPlainTextEdit* Memo_ReviewNote = nullptr;

 private:
  const ReviewBook& book_;
  int index_ = 0;
  bool female_ = false;
};

// Asks for the note of the monster named name, starting from note: the new
// note, or nothing when the user cancelled. Ctrl+Enter or "ОК" takes it.
std::optional<QString> AskReviewNote(QWidget* parent, const QString& name, const QString& note);
