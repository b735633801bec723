/*
 * Links the work's ReviewBook to the window. It creates the review panel and registers it with the
 * PanelHost under "review". It keeps the panel on the current monster and page, repaints the
 * list's mark cell and reports progress on each book change, and draws the marks into the grid.
 * The three commands do nothing in edit mode. They report through the navigation notice, and only
 * EditNote opens a dialog.
 */
#include "ui/review_ui.h"

#include <QAction>
#include <QPainter>
#include <QRect>

#include "data/review_book.h"
#include "data/work_model.h"
#include "edit/editor_view.h"
#include "edit/navigation_view.h"
#include "platform/code_page.h"
#include "ui/monster_grid.h"
#include "ui/panels.h"
#include "ui/review_panel.h"

namespace {

// The list's Russian name column, where the mark stands.
constexpr int MarkColumn = 2;
// Leg length in pixels of the corner triangle drawn by DrawMark.
constexpr int MarkSize = 7;

}  // namespace

// The panel is made before AddPanel registers it; the signals are connected after, so the first
// Show comes from the panel's own constructor.
ReviewUi::ReviewUi(Inputs inputs) : in_(std::move(inputs)) {
  panel_ = new ReviewPanel(Book(), in_.window);
  toggle_ = in_.panels.AddPanel(panel_, QStringLiteral("review"));
  connect(&in_.work, &WorkModel::currentChanged, panel_,
          [this](int index, bool malePage) { panel_->Show(index, !malePage); });
  connect(&Book(), &ReviewBook::changed, this, [this](int index) {
    in_.grid.RepaintMonsterCell(index, MarkColumn);
    // progressChanged may be left empty in Inputs; calling an empty std::function would throw.
    if (in_.progressChanged) in_.progressChanged();
  });
  // The grid's last argument is not used for the mark.
  in_.grid.SetDrawMark([this](QPainter& painter, int column, int row, const QRect& rect, bool) {
    DrawMark(painter, column, row, rect);
  });
}

ReviewUi::~ReviewUi() = default;

// The book belongs to the work model; ReviewUi only borrows it.
ReviewBook& ReviewUi::Book() const { return in_.work.Review(); }

void ReviewUi::SetState(ReviewState state) {
  if (in_.view.IsEditMode()) return;
  const int index = in_.view.CurrentMonster();
  // Guards against having no current monster (e.g. -1) before the book is indexed.
  if (index < 0 || index >= MonsterCount) return;
  const bool female = !in_.view.MalePageActive();
  // None means no Russian text, so there is nothing to review: only the notice is shown and the
  // book is untouched.
  if (Book().State(index, female) == ReviewState::None) {
    in_.navigation.ShowNotice(QStringLiteral("У этого описания нет русского текста"));
    return;
  }
  Book().SetState(index, female, state);
  // The notice names the page and the new state, e.g. "Самка: " followed by the state's name.
  in_.navigation.ShowNotice(QStringLiteral("%1: %2").arg(female ? QStringLiteral("Самка") : QStringLiteral("Самец"),
                                                         ReviewStateName(state)));
}

void ReviewUi::GoToNeedingReview(bool forward) {
  if (in_.view.IsEditMode()) return;
  int index = in_.view.CurrentMonster();
  bool female = !in_.view.MalePageActive();
  // index and female go in as the starting point and, on success, come back as the found
  // description.
  if (!Book().FindNeedingReview(index, female, forward)) {
    in_.navigation.ShowNotice(QStringLiteral("Нет описаний, которые требуют проверки"));
    return;
  }
  in_.view.MakeMonsterCurrent(index);
  in_.navigation.SetMalePageActive(!female);
  // An empty notice clears any earlier "nothing found" message.
  in_.navigation.ShowNotice(QString());
}

void ReviewUi::EditNote() {
  if (in_.view.IsEditMode()) return;
  const int index = in_.view.CurrentMonster();
  if (index < 0 || index >= MonsterCount) return;
  // Uses the Russian name when there is one, otherwise the English one, converted from the ANSI
  // code page.
  const QString name = AnsiToUnicode(in_.work.Record(index).Name_Rus.isEmpty() ? in_.work.Record(index).Name_Eng
                                                                              : in_.work.Record(index).Name_Rus);
  // Cancel leaves the book untouched; an accepted note is stored even if unchanged.
  if (const std::optional<QString> note = AskReviewNote(in_.window, name, Book().Note(index)))
    Book().SetNote(index, *note);
  // Focus returns to the list whether the dialog was accepted or not.
  in_.view.FocusGrid();
}

void ReviewUi::DrawMark(QPainter& painter, int column, int row, const QRect& rect) const {
  // Row 1 is monster 0. Other columns, row 0 and rows past MonsterCount get no mark.
  if (column != MarkColumn || row < 1 || row > MonsterCount) return;
  const int index = row - 1;
  // Index 0 holds the male page's state and index 1 holds the female page's state.
  const ReviewState states[2] = {Book().State(index, false), Book().State(index, true)};
  QColor colour;
  // Orange wins whenever either page waits. Green needs both pages Reviewed or None but not both
  // None. For example, Reviewed with None is green, None with None is uncoloured, and any other
  // mix is uncoloured.
  if (states[0] == ReviewState::NeedsReview || states[1] == ReviewState::NeedsReview)
    colour = QColor(230, 120, 0);  // something waits for review
  else if ((states[0] == ReviewState::Reviewed || states[0] == ReviewState::None) &&
           (states[1] == ReviewState::Reviewed || states[1] == ReviewState::None) &&
           (states[0] != ReviewState::None || states[1] != ReviewState::None))
    colour = QColor(0, 150, 60);  // every text there reviewed
  // With no colour and no note there is nothing to draw.
  if (!colour.isValid() && Book().Note(index).isEmpty()) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (colour.isValid()) {
    // A corner of the cell, top right, so the name stays readable.
    const QPoint corner = rect.topRight();
    // A right triangle at the top-right corner, with one leg 7 px to the left and one 7 px down.
    const QPoint points[3] = {corner, corner - QPoint(MarkSize, 0), corner + QPoint(0, MarkSize)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(points, 3);
  }
  if (!Book().Note(index).isEmpty()) {
    // A note: a small square at the bottom right.
    painter.fillRect(QRect(rect.right() - 3, rect.bottom() - 3, 3, 3), QColor(40, 90, 200));
  }
}

ReviewProgress ReviewUi::Progress() const { return Book().Progress(); }
