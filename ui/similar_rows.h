#pragma once

#include <QList>
#include <QListWidget>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

#include "similar/similar_texts.h"
#include "similar/word_diff.h"

// What the lists of the similar-texts panel share: rows of rich text (the
// item's HtmlRole) drawn wrapped to the list's width, the word diff as the
// translator reads it, and a list whose rows are taken by Enter or a double
// click.

inline constexpr int HtmlRole = Qt::UserRole + 1;

// The text for rich text: escaped, line breaks kept.
QString Escaped(const QString& text);

// The words that differ, as the translator must change the match's Russian
// text: words to add (current English only) on green, words to take out
// (the match's English only) struck through in red, a differing number on
// yellow; runs of equal words cut to their ends.
QString DiffHtml(const QList<DiffToken>& diff);

// As the pages' tabs are captioned.
QString PageCaption(TextPage page);

class WorkModel;
// The start of a row's heading: its key (for the first rows), the monster's
// row and English name, the page and the score; each list adds its own notes.
QString RowHeading(const WorkModel& work, const QString& key, int monster, TextPage page, int percent);

// The rows' rich text, wrapped to the list's width.
class RichTextDelegate : public QStyledItemDelegate {
 public:
  explicit RichTextDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QListWidget* list_;
};

// Enter and a double click on a row take it; the window routes no Enter to
// a control of no role of its own (ui/key_router.h), so the list sees it.
class MatchList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void(int)> rowTaken;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
