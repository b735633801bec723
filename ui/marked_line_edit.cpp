/*
 * Paints over QLineEdit's own drawing to mark each character for which FileHolds is false. It
 * shows a tooltip with what FileFormOf gives for a marked character under the mouse, and adds a
 * context-menu action that replaces all such characters through WithReplacements. Painting and
 * tooltips find a character's x in the same way. The cursor rectangle's centre minus the advance
 * of the text before the cursor gives where the scrolled text starts, and each character's x adds
 * the advance of the text before it.
 */
#include "ui/marked_line_edit.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include "file/file_form.h"
#include "ui/pane_highlighter.h"

namespace {

const QString ReplaceAllText = QStringLiteral("Заменить все такие знаки");

QString FileWillHold(QChar c) { return QStringLiteral("В файле будет: ") + FileFormOf(c); }

}  // namespace

MarkedLineEdit::MarkedLineEdit(QWidget* parent) : QLineEdit(parent) {}

void MarkedLineEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  const QString shown = displayText();
  // In a non-Normal echo mode the shown glyphs are not the text's characters, so nothing is
  // marked.
  if (echoMode() != Normal || UnheldCount(shown) == 0) return;
  // The x of every character boundary follows from the cursor's, which
  // carries the edit's scrolling.
  const QFontMetrics metrics(font());
  const QRect cursor = cursorRect();
  // For example, with the cursor centre at x 40 after three characters 30 pixels wide, the text
  // starts at x 10, or at a negative x once it has scrolled left.
  const int cursorX = cursor.center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  // Clipping to the contents rectangle keeps the marks of scrolled-out characters off the frame.
  painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &option, this));
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Text));
  const int top = cursor.center().y() - metrics.height() / 2;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (FileHolds(shown[i])) continue;
    const int x = cursorX + metrics.horizontalAdvance(shown.left(i));
    const int width = qMax(1, metrics.horizontalAdvance(shown[i]));
    painter.fillRect(QRect(x, top, width, metrics.height()), UnheldMark);
    // The fill hides the glyph the base class drew, so the character is written again on top.
    painter.drawText(QPoint(x, top + metrics.ascent()), QString(shown[i]));
  }
}

bool MarkedLineEdit::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString shown = displayText();
    const QFontMetrics metrics(font());
    const int cursorX = cursorRect().center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const int x = cursorX + metrics.horizontalAdvance(shown.left(i));
      if (help->pos().x() >= x && help->pos().x() < x + metrics.horizontalAdvance(shown[i])) {
        if (!FileHolds(shown[i])) {
          QToolTip::showText(help->globalPos(), FileWillHold(shown[i]), this);
          return true;
        }
        // A held character under the mouse ends the search and falls through to hiding any shown
        // tooltip.
        break;
      }
    }
    QToolTip::hideText();
    event->ignore();
    // Returning true keeps QLineEdit::event from handling the tooltip itself.
    return true;
  }
  return QLineEdit::event(event);
}

void MarkedLineEdit::ReplaceUnheld() {
  const QString replaced = WithReplacements(text());
  if (replaced == text()) return;
  // Selecting all and inserting keeps the whole change as one undo step, where setText would clear
  // the undo history.
  selectAll();
  insert(replaced);
}

void MarkedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!isReadOnly() && UnheldCount(text()) > 0) {
    QAction* first = menu->actions().value(0);
    QAction* all = new QAction(ReplaceAllText, menu);
    connect(all, &QAction::triggered, this, &MarkedLineEdit::ReplaceUnheld);
    // The action goes before the standard first action, followed by a separator; on an empty menu
    // value(0) is null and both are appended.
    menu->insertAction(first, all);
    menu->insertSeparator(first);
  }
  // popup returns at once, so the menu deletes itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
