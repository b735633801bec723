#include "edit/cancelled_text.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

#include "data/work_model.h"
#include "platform/code_page.h"

// The step a Cancel of typed text leaves. Its undo hands the kept text to
// the CancelledText, which brings it back once the history's move ends; its
// redo (the push, or after that undo) changes nothing, since the text was
// never accepted.
class CancelStep final : public QUndoCommand {
 public:
  CancelStep(const QString& name, std::weak_ptr<CancelledText*> owner, CancelledText::Kept kept)
      : QUndoCommand(name), owner_(std::move(owner)), kept_(std::move(kept)) {}

  void undo() override {
    if (const auto owner = owner_.lock()) (*owner)->Undone(this, kept_);
  }
  void redo() override {}

 private:
  std::weak_ptr<CancelledText*> owner_;
  CancelledText::Kept kept_;
};

CancelledText::CancelledText(WorkModel& work, EditorView& view)
    : work_(work), view_(view), self_(std::make_shared<CancelledText*>(this)) {
  moves_ = QObject::connect(&work_.History(), &QUndoStack::indexChanged, [this](int index) { MoveEnded(index); });
}

CancelledText::~CancelledText() { QObject::disconnect(moves_); }

void CancelledText::Keep(int monster, bool typedTextDiffers) {
  const MonsterRecord* m = work_.RecordAt(monster);
  if (!typedTextDiffers || !m) return;
  Kept kept{monster,
            view_.MalePageActive(),
            view_.PaneText(Pane::RusMale),
            view_.PaneText(Pane::RusFemale),
            view_.PaneCursor(Pane::RusMale),
            view_.PaneCursor(Pane::RusFemale)};
  const QString name = AnsiToUnicode(m->Name_Rus.isEmpty() ? m->Name_Eng : m->Name_Rus);
  work_.History().push(new CancelStep(QStringLiteral("Отмена ввода: %1").arg(name), self_, std::move(kept)));
}

bool CancelledText::Available() const {
  const QUndoStack& history = work_.History();
  return !view_.IsEditMode() && history.index() > 0 &&
         dynamic_cast<const CancelStep*>(history.command(history.index() - 1));
}

bool CancelledText::BringBack() {
  if (!Available()) return false;
  work_.History().undo();
  return true;
}

void CancelledText::Undone(const QUndoCommand* step, const Kept& kept) {
  undoneStep_ = step;
  undone_ = kept;
}

void CancelledText::MoveEnded(int index) {
  if (!undone_) return;
  const Kept kept = *std::exchange(undone_, std::nullopt);
  const QUndoStack& history = work_.History();
  // The move went on past the step, or the editor is busy with another text.
  if (index >= history.count() || history.command(index) != undoneStep_ || view_.IsEditMode()) return;
  if (view_.CurrentMonster() != kept.monster) view_.MakeMonsterCurrent(kept.monster);
  view_.SetMalePageActive(kept.malePage);
  // Edit mode first, so that the panes' change counts as typing (the
  // journal follows it).
  view_.SetEditMode(true);
  view_.ReplacePaneText(Pane::RusMale, kept.male);
  view_.ReplacePaneText(Pane::RusFemale, kept.female);
  view_.SetPaneCursor(Pane::RusMale, kept.maleCursor);
  view_.SetPaneCursor(Pane::RusFemale, kept.femaleCursor);
  view_.FocusPane(kept.malePage ? Pane::RusMale : Pane::RusFemale);
  if (broughtBack) broughtBack();
}
