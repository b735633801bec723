/*
 * Shows a fixed list of MonsterCount records in a QTableView whose every cell goes through
 * MonsterGrid::PaintCell. CellDelegate and GridHeader both route into PaintCell; row 0 there is
 * the header and data rows count from 1, while model rows count from 0. PaintCell runs the
 * optional drawCell_ and drawMark_ callbacks, then draws the grid lines itself, and
 * DrawMonsterCell draws one cell's header look, name or status mark from a WorkModel. The grid
 * records the state last painted in each status cell, so RepaintChangedStates updates only cells
 * whose state changed. Mouse, key and wheel handling is replaced, so the current row moves only
 * through MoveToRow.
 */
#include "ui/monster_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "data/monster_table.h"
#include "platform/code_page.h"
#include "ui/look.h"

namespace {

constexpr int ColumnCount = 4;
constexpr int StateColumn = 3;  // the status marks; the others never change with the texts

// Hands every body cell to PaintCell, shifting the model row by one because row 0 there is the
// header.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(MonsterGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    grid_->PaintCell(*painter, index.column(), index.row() + 1, option.rect);
  }

 private:
  MonsterGrid* grid_;
};

}  // namespace

// The status column and any other column have no caption.
QString GridCaption(int column) {
  switch (column) {
    case 0: return QStringLiteral("№");
    case 1: return QStringLiteral("Английское название");
    case 2: return QStringLiteral("Русское название");
    default: return QString();
  }
}

namespace {

// The list's two fonts and their ascents, made once for every cell of every
// paint: making them for each cell was most of the list's painting. Never
// destroyed, as a font must not outlive the application.
struct CellFonts {
  QFont plain = ListFont();
  QFont bold = ListBoldFont();
  int plainAscent = QFontMetrics(plain).ascent();
  int boldAscent = QFontMetrics(bold).ascent();
};

const CellFonts& Fonts() {
  static const CellFonts* const fonts = new CellFonts;
  return *fonts;
}

}  // namespace

void DrawMonsterCell(const WorkModel& work, QPainter& painter, const QPalette& palette, int column, int row, const QRect& rect,
                     bool selected, const QPixmap& modifiedMark, const QPixmap& presentMark) {
  auto system = [&](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
  const CellFonts& fonts = Fonts();
  // Centres a line of ListFontPixelSize pixels; a 20-pixel cell with a 12-pixel font gives textTop
  // at rect.top() + 4.
  const int textTop = rect.top() + (rect.height() - ListFontPixelSize) / 2;

  // The header row and the number column share the header look; in a data row, column 0 shows that
  // row's number.
  if (row == 0 || column == 0) {
    // The header's look: a raised one-pixel frame around button face.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), system(QPalette::Light));
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), system(QPalette::Light));
    // bottom() and right() are the last pixels inside rect, so the dark edges lie within the cell.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), system(QPalette::Dark));
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), system(QPalette::Dark));
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, system(QPalette::Button));
    // Row 0 writes the column caption, and any other row its 1-based number; captions start 3
    // pixels in and numbers 2.
    const QString text = row == 0 ? GridCaption(column) : QString::number(row);
    WriteText(painter, inside, rect.left() + (row == 0 ? 3 : 2), textTop, text, fonts.bold, fonts.boldAscent,
              system(QPalette::ButtonText));
    return;
  }

  const MonsterRecord* record = RecordAtRow(work, row);
  // A null record leaves the cell unpainted.
  if (!record) return;
  const MonsterRecord& monster = *record;
  if (column == 1 || column == 2) {
    // Only the name columns take the selection colours; the status column keeps Cream.
    painter.fillRect(rect, selected ? system(QPalette::Highlight) : Cream);
    const AnsiString& name = column == 1 ? monster.Name_Eng : monster.Name_Rus;
    WriteText(painter, rect, rect.left() + 2, textTop, AnsiToUnicode(name), fonts.plain, fonts.plainAscent,
              selected ? system(QPalette::HighlightedText) : QColor(Qt::black));
    return;
  }

  painter.fillRect(rect, Cream);
  const QPixmap* mark = nullptr;
  switch (StateOf(monster)) {
    case RecordState::Modified: mark = &modifiedMark; break;
    case RecordState::Present: mark = &presentMark; break;
    case RecordState::None: break;
  }
  // A state with no mark, or a null pixmap, leaves only the Cream fill.
  if (mark && !mark->isNull()) {
    // The device-independent size centres a high-DPI pixmap at its logical size, so a 32x32 pixmap
    // at ratio 2 centres as 16x16.
    const QSize size = mark->deviceIndependentSize().toSize();
    painter.save();
    // The clip keeps a mark larger than the cell inside it, and save and restore hand the painter
    // back unclipped.
    painter.setClipRect(rect);
    painter.drawPixmap(rect.left() + (rect.width() - size.width()) / 2,
                       rect.top() + (rect.height() - size.height()) / 2, *mark);
    painter.restore();
  }
}

// --- MonsterListModel ---

int MonsterListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has children.
  return parent.isValid() ? 0 : MonsterCount;
}

int MonsterListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant MonsterListModel::data(const QModelIndex& index, int role) const {
  // Cells are painted by the delegate, so these texts serve the display and accessible-text roles
  // rather than painting.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  const MonsterRecord& m = work_.Record(index.row());
  switch (index.column()) {
    // Column 0 numbers rows from 1 to match the painted numbers.
    case 0: return QString::number(index.row() + 1);
    case 1: return AnsiToUnicode(m.Name_Eng);
    case 2: return AnsiToUnicode(m.Name_Rus);
    default: return QString();
  }
}

QVariant MonsterListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return GridCaption(section);
  return {};
}

Qt::ItemFlags MonsterListModel::flags(const QModelIndex& index) const {
  // Cells are enabled but not selectable, in line with the view's NoSelection.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void MonsterListModel::Refresh() {
  // One signal covers the whole table, from (0,0) to the last row and column.
  emit dataChanged(index(0, 0), index(MonsterCount - 1, ColumnCount - 1));
}

// --- GridHeader ---

GridHeader::GridHeader(MonsterGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
  // The header is inert: its sections are not clickable, movable or user-resizable and it takes no
  // focus, so widths change only through SetColWidth.
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setMinimumSectionSize(0);
  setSectionResizeMode(QHeaderView::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

QSize GridHeader::sizeHint() const {
  // Its height is one row plus the grid line, the same pitch as a body row.
  return QSize(length(), grid_->DefaultRowHeight() + MonsterGrid::GridLineWidth);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // Header sections are row 0 of PaintCell.
  grid_->PaintCell(*painter, logicalIndex, 0, rect);
}

void GridHeader::paintEvent(QPaintEvent* event) {
  // The strip right of the last column belongs to the list's background.
  QPainter(viewport()).fillRect(viewport()->rect(), grid_->palette().color(QPalette::Active, QPalette::Base));
  QHeaderView::paintEvent(event);
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
  // A press on the header gives the list the focus but moves no row and starts no resize.
  grid_->setFocus(Qt::MouseFocusReason);
  event->accept();
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void GridHeader::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the header emits the same signal as one on the list.
  if (event->button() == Qt::LeftButton) emit grid_->gridDoubleClicked();
  event->accept();
}

// --- MonsterGrid ---

MonsterGrid::MonsterGrid(const WorkModel& work, QWidget* parent) : QTableView(parent), work_(work), paintedStates_(size_t(MonsterCount), -1) {
  setHorizontalHeader(new GridHeader(this));
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);  // PaintCell draws the lines
  // With NoSelection Qt keeps no selection; PaintCell's selected flag alone highlights the current
  // row.
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setDragEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scrolling per item makes the scrollbar value count rows, which the page keys rely on when they
  // add a page to it.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  verticalScrollBar()->setTracking(true);
  setItemDelegate(new CellDelegate(this));
  setModel(new MonsterListModel(work_, this));
}

void MonsterGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = height;
  // Each row is its height plus the grid line below; the header's size hint depends on
  // DefaultRowHeight, so its geometry is recomputed.
  verticalHeader()->setDefaultSectionSize(height + GridLineWidth);
  horizontalHeader()->updateGeometry();
  updateGeometries();
}

void MonsterGrid::SetColWidth(int column, int width) { horizontalHeader()->resizeSection(column, width); }

int MonsterGrid::ColWidth(int column) const { return horizontalHeader()->sectionSize(column); }

int MonsterGrid::ClientWidthFor(int outerWidth) const {
  // For example, an outer width of 300 with a frame of 2 and a 17-pixel bar gives 300 - 4 - 17 =
  // 279.
  const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
  return outerWidth - 2 * frameWidth() - bar;
}

int MonsterGrid::Row() const {
  const QModelIndex current = currentIndex();
  // 0 means there is no current row.
  return current.isValid() ? current.row() + 1 : 0;
}

void MonsterGrid::MoveToRow(int row) {
  // Rows outside 1..MonsterCount are ignored; cellSelected is emitted before the current index
  // moves, so its handlers still see the old Row().
  if (row < 1 || row > MonsterCount) return;
  emit cellSelected(row);
  setCurrentIndex(model()->index(row - 1, 0));
}

void MonsterGrid::PaintCell(QPainter& painter, int column, int row, const QRect& sectionRect) const {
  // Painting a status cell records the state it shows, for RepaintChangedStates to compare later;
  // a row without a record records nothing.
  if (column == StateColumn)
    if (const MonsterRecord* record = RecordAtRow(work_, row)) paintedStates_[size_t(row - 1)] = qint8(StateOf(*record));
  // The cell leaves GridLineWidth on the right and bottom for the lines drawn last.
  const QRect cell = sectionRect.adjusted(0, 0, -GridLineWidth, -GridLineWidth);
  painter.save();
  // selected is true in every column of the current row except in the header row, and each
  // callback runs inside its own save and restore so its painter state cannot leak.
  if (drawCell_) drawCell_(painter, column, row, cell, row != 0 && row == Row());
  painter.restore();
  if (drawMark_) {
    painter.save();
    drawMark_(painter, column, row, cell, row != 0 && row == Row());
    painter.restore();
  }
  // Black lines in the header, light grey in the body.
  const QColor line = row == 0 ? QColor(Qt::black) : QColor(192, 192, 192);
  painter.fillRect(QRect(cell.right() + 1, sectionRect.top(), GridLineWidth, sectionRect.height()), line);
  painter.fillRect(QRect(sectionRect.left(), cell.bottom() + 1, sectionRect.width(), GridLineWidth), line);
}

void MonsterGrid::RepaintMonsterCell(int index, int column) {
  // A negative index repaints the whole viewport, and an index past the last monster is dropped.
  if (index < 0) {
    viewport()->update();
    return;
  }
  if (index < MonsterCount) viewport()->update(visualRect(model()->index(index, column)));
}

void MonsterGrid::RepaintChangedStates() {
  // Only status cells whose recorded state differs from the current one are updated, each by its
  // own visual rect.
  for (int i = 0; i < MonsterCount; ++i) {
    const signed char painted = paintedStates_[size_t(i)];
    // A cell not painted yet shows the state whenever it is.
    if (painted >= 0 && painted != qint8(StateOf(work_.Record(i))))
      viewport()->update(visualRect(model()->index(i, StateColumn)));
  }
}

void MonsterGrid::mousePressEvent(QMouseEvent* event) {
  // The press has already given the list the focus; only a left press on a
  // row moves the current row.
  if (event->button() == Qt::LeftButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) MoveToRow(index.row() + 1);
  }
  event->accept();
}

void MonsterGrid::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void MonsterGrid::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void MonsterGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit gridDoubleClicked();
  event->accept();
}

int MonsterGrid::VisibleRowCount() const {
  // An 18-pixel row plus a 1-pixel line in a 200-pixel viewport gives 10 whole rows; a
  // non-positive pitch counts as 1.
  const int pitch = rowHeight_ + GridLineWidth;
  return pitch > 0 ? qMax(1, viewport()->height() / pitch) : 1;
}

void MonsterGrid::keyPressEvent(QKeyEvent* event) {
  // Row() may be 0; with no current row both Up and Down end on row 1 after clamping.
  const int row = Row();
  const int page = VisibleRowCount();
  int target = row;
  int scroll = 0;
  switch (event->key()) {
    case Qt::Key_Up: target = row - 1; break;
    case Qt::Key_Down: target = row + 1; break;
    case Qt::Key_PageUp: target = row - page; scroll = -page; break;
    case Qt::Key_PageDown: target = row + page; scroll = page; break;
    case Qt::Key_Home: target = 1; break;
    case Qt::Key_End: target = MonsterCount; break;
    default:
      // Other keys are ignored, so they go on to the parent.
      event->ignore();
      return;
  }
  event->accept();
  target = qBound(1, target, MonsterCount);
  // This also stops at either end: Down on the last row neither scrolls nor emits.
  if (target == row) return;
  // A page key turns the page with the current row, as far as the list goes.
  if (scroll != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + scroll);
  MoveToRow(target);
}

void MonsterGrid::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // Without the focus the wheel only scrolls; the current row stays.
    QTableView::wheelEvent(event);
    return;
  }
  event->accept();
  // Deltas add up, so a fine-step wheel moves one row per DefaultDeltasPerStep units and keeps the
  // remainder; three deltas of 40 move one row.
  wheelRemainder_ += event->angleDelta().y();
  while (wheelRemainder_ >= QWheelEvent::DefaultDeltasPerStep || wheelRemainder_ <= -QWheelEvent::DefaultDeltasPerStep) {
    const bool up = wheelRemainder_ > 0;
    wheelRemainder_ += up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
    const int row = Row();
    const int target = up ? row - 1 : row + 1;
    // At either end the step is used up without moving.
    if (target >= 1 && target <= MonsterCount) MoveToRow(target);
  }
}

// Typing does not jump to a matching row.
void MonsterGrid::keyboardSearch(const QString&) {}

// Qt's own cursor moves are disabled, leaving keyPressEvent and MoveToRow to change the row.
QModelIndex MonsterGrid::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

void MonsterGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Whole rows change their look, not just the two cells.
  viewport()->update();
}
