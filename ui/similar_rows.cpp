/*
 * Builds and draws the rich-text rows of the similar-texts lists. DiffHtml and RowHeading make the
 * HTML that goes under HtmlRole. RichTextDelegate paints each row and measures its height from
 * that HTML, both through Layout, so a row is sized the way it is drawn. MatchList passes the row
 * index to rowTaken on Enter or a double click.
 */
#include "ui/similar_rows.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

#include "data/work_model.h"
#include "platform/code_page.h"
#include "ui/monster_grid.h"

namespace {

// Inset on every side of the rich text: Layout takes it twice off the width, paint shifts the
// drawing by it, and sizeHint adds it twice to the height.
constexpr int Margin = 4;
// Words kept on each side of a differing word; a longer run of equal words
// shows as "…" between them.
constexpr int Context = 3;
// Fixed light grounds carry their dark text, whatever the desktop's palette:
// the words taken out too, dark red on light red (6.3:1), since red alone on
// the list's own ground is unreadable on a dark one.
const QString InsertedStyle = QStringLiteral("background-color:#c6efc6; color:#000000;");
const QString RemovedStyle =
    QStringLiteral("background-color:#ffd6d6; color:#a00000; text-decoration:line-through;");
const QString NumberStyle = QStringLiteral("background-color:#ffe08a; color:#000000; font-weight:bold;");

// Wrap width has a floor of 40: a row 20 pixels wide still wraps as if it were 40 wide.
void Layout(QTextDocument& document, const QString& html, const QFont& font, int width) {
  document.setDefaultFont(font);
  document.setDocumentMargin(0);
  document.setHtml(html);
  document.setTextWidth(qMax(40, width - 2 * Margin));
}

}  // namespace

QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

QString DiffHtml(const QList<DiffToken>& diff) {
  QString html;
  qsizetype i = 0;
  while (i < diff.size()) {
    const DiffToken& token = diff[i];
    if (token.kind == DiffToken::Kind::Same) {
      qsizetype end = i;
      while (end < diff.size() && diff[end].kind == DiffToken::Kind::Same) ++end;
      const bool first = i == 0, last = end == diff.size();
      // A run at the very start keeps no head and a run at the very end keeps no tail. For a
      // middle run of 10 equal tokens, head and tail are 3 each, and 10 > 7, so it shows 3 tokens,
      // "… ", then the last 3.
      const qsizetype head = first ? 0 : Context, tail = last ? 0 : Context;
      // A run of exactly head+tail+1 tokens is shown whole, since the "…" would only replace one
      // token.
      if (end - i > head + tail + 1) {
        for (qsizetype k = i; k < i + head; ++k) html += Escaped(diff[k].text);
        html += QStringLiteral("… ");
        for (qsizetype k = end - tail; k < end; ++k) html += Escaped(diff[k].text);
      } else {
        for (qsizetype k = i; k < end; ++k) html += Escaped(diff[k].text);
      }
      i = end;
      continue;
    }
    const bool inserted = token.kind == DiffToken::Kind::Inserted;
    // A removed token's words are in matchText, the match's English; an inserted token's words are
    // in text.
    const QString text = inserted ? token.text : token.matchText;
    ++i;
    // i has already moved on, so skipping an empty token cannot loop.
    if (text.isEmpty()) continue;
    const QString word = text.trimmed();
    const QString style = inserted ? (token.number ? NumberStyle : InsertedStyle)
                                   : (token.number ? RemovedStyle + NumberStyle : RemovedStyle);
    html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, Escaped(word));
    // Only the trimmed word is styled; whitespace after its first occurrence is copied plain.
    html += Escaped(text.mid(text.indexOf(word) + word.size()));
    // Adds a space when the token does not end in one, so the next span does not run into this
    // word.
    if (!text.back().isSpace()) html += QLatin1Char(' ');
  }
  return html;
}

QString PageCaption(TextPage page) {
  return page == TextPage::Male ? QStringLiteral("Male") : QStringLiteral("Female");
}

void RichTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString html = index.data(HtmlRole).toString();
  if (html.isEmpty()) return QStyledItemDelegate::paint(painter, option, index);
  // The marks stay readable on the current row: it is framed, not filled.
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  item.text.clear();
  const bool selected = item.state & QStyle::State_Selected;
  // Clearing the selected and focus states stops the row from being filled, so the coloured marks
  // stay readable; a 2-pixel frame shows selection instead.
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  list_->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, list_);
  if (selected) {
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
  }
  QTextDocument document;
  Layout(document, html, option.font, option.rect.width());
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, option.palette.color(QPalette::Text));
  painter->save();
  painter->translate(option.rect.topLeft() + QPoint(Margin, Margin));
  // The clip is in shifted coordinates, so the text cannot spill into the next row.
  painter->setClipRect(QRect(QPoint(), option.rect.size()));
  document.documentLayout()->draw(painter, context);
  painter->restore();
}

QSize RichTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString html = index.data(HtmlRole).toString();
  if (html.isEmpty()) return QStyledItemDelegate::sizeHint(option, index);
  const int width = list_->viewport()->width();
  QTextDocument document;
  Layout(document, html, option.font, width);
  return QSize(width, int(document.size().height()) + 2 * Margin);
}

void MatchList::keyPressEvent(QKeyEvent* event) {
  // With no current row (-1), Enter goes to the list's own handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
    rowTaken(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void MatchList::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs first, so the list has handled the click before rowTaken; a double click
  // on empty space takes no row.
  QListWidget::mouseDoubleClickEvent(event);
  if (const QListWidgetItem* item = itemAt(event->position().toPoint())) rowTaken(row(item));
}

QString RowHeading(const WorkModel& work, const QString& key, int monster, TextPage page, int percent) {
  // An empty key leaves no " · " prefix, so the heading starts at the monster's row.
  QString heading = key.isEmpty() ? QString() : key + QStringLiteral(" · ");
  return heading + QStringLiteral("%1 %2 · %3 · %4 %")
                       .arg(RowOfMonster(monster))
                       .arg(AnsiToUnicode(work.Record(monster).Name_Eng), PageCaption(page))
                       .arg(percent);
}
