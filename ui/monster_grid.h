#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <vector>

#include "data/work_model.h"

// The list's rows against the monsters, the one place where they meet: row 0
// is the header, row r (1..MonsterCount) shows the monster at index r - 1.
// Below ui/ a monster is its index; only the list and the window count rows.

// The index of the monster row shows; NoMonster for the header or any row
// outside the list.
inline int MonsterAtRow(int row) { return row >= 1 && row <= MonsterCount ? row - 1 : NoMonster; }
// The row showing the monster at index (0 for NoMonster: the header).
inline int RowOfMonster(int index) { return index >= 0 && index < MonsterCount ? index + 1 : 0; }
// The record of work row shows, or nullptr for the header or any row outside
// the list.
inline const MonsterRecord* RecordAtRow(const WorkModel& work, int row) { return work.RecordAt(MonsterAtRow(row)); }

// The monster list: a header row and one row per monster, four columns
// (number, English name, Russian name, status), every cell painted by the
// owner's draw-cell callback.
//
// Rows are counted as the owner sees them: row 0 is the header (drawn by the
// horizontal header), row r (1..MonsterCount) is model row r - 1.
//
// The current row changes only when the user asks for it: a left click on a
// row (which raises the cell-selection signal even when the row is already
// current), a move key, one row per wheel notch while the list has the focus,
// or MoveToRow from the program. There is never a selection beyond the
// current row; a right click, a drag, the focus coming in or a repaint leave
// the current row alone.
class MonsterGrid : public QTableView {
  Q_OBJECT

 public:
  // Paints one cell: column 0..3, row 0..MonsterCount, the cell's rectangle
  // without its grid lines; selected is true on every cell of the current row.
  using DrawCell = std::function<void(QPainter& painter, int column, int row, const QRect& rect, bool selected)>;

  // Width of the grid lines drawn right of and below every cell.
  static constexpr int GridLineWidth = 1;

  // Shows the records of work.
  explicit MonsterGrid(const WorkModel& work, QWidget* parent = nullptr);

  void SetDrawCell(DrawCell drawCell) { drawCell_ = std::move(drawCell); }
  // Draws over a cell after it was painted (a mark of something beside the
  // list's own columns); unset, nothing.
  void SetDrawMark(DrawCell drawMark) { drawMark_ = std::move(drawMark); }
  // Repaints the cells of column for the monster at index (-1: every row).
  void RepaintMonsterCell(int index, int column);
  // Height of every row (the header's included), grid line excluded.
  void SetDefaultRowHeight(int height);
  int DefaultRowHeight() const { return rowHeight_; }
  // Width of a column, its grid line included.
  void SetColWidth(int column, int width);
  int ColWidth(int column) const;
  // The width of the cell area for a given outer width: frame and
  // vertical scroll bar taken off.
  int ClientWidthFor(int outerWidth) const;

  // The current row, 1..MonsterCount (0 before any row was made current).
  int Row() const;
  // Raises cellSelected(row), then makes row current, scrolling no further
  // than needed to show it. Rows outside 1..MonsterCount are ignored.
  void MoveToRow(int row);

  // Paints a cell through the callback, and then its grid lines.
  void PaintCell(QPainter& painter, int column, int row, const QRect& sectionRect) const;
  // Repaints the status cells whose record's state (RecordState) is no
  // longer the one they were painted with: all that a change of the texts
  // can change in the list.
  void RepaintChangedStates();

 signals:
  // The cell-selection event: row is about to become current (Row() still
  // gives the old one).
  void cellSelected(int row);
  // A left double click anywhere on the list, its header included.
  void gridDoubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyboardSearch(const QString& search) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  int VisibleRowCount() const;

  const WorkModel& work_;
  DrawCell drawCell_;
  DrawCell drawMark_;
  // Per monster, the RecordState its status cell was last painted with;
  // -1 before its first paint.
  mutable std::vector<signed char> paintedStates_;
  int rowHeight_ = 0;
  int wheelRemainder_ = 0;
};

// The model behind the list: rows of the monster table, for the view's
// geometry and for assistive technology. The painting does not use it.
class MonsterListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  MonsterListModel(const WorkModel& work, QObject* parent) : QAbstractTableModel(parent), work_(work) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Tells the views that every cell may have changed.
  void Refresh();

 private:
  const WorkModel& work_;
};

// Row 0 of the list: a fixed header that the owner paints, that takes no
// clicks of its own and passes a double click on to the list.
class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(MonsterGrid* grid);
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  MonsterGrid* grid_;
};

// Captions of the header cells, columns 0..3.
QString GridCaption(int column);

// The look of one cell of the monster list (a MonsterGrid::DrawCell):
// header cells raised, the names on cream or in the selection's colours, the
// record's state as modifiedMark or presentMark centred in column 3.
void DrawMonsterCell(const WorkModel& work, QPainter& painter, const QPalette& palette, int column, int row, const QRect& rect,
                     bool selected, const QPixmap& modifiedMark, const QPixmap& presentMark);
