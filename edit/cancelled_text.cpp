#include "edit/cancelled_text.h"

#include "data/work_model.h"

void CancelledText::Keep(const EditorView& view, int monster, bool typedTextDiffers) {
  if (!typedTextDiffers) return;
  kept_ = Kept{monster,
               work_.TextsRevision(),
               view.MalePageActive(),
               view.PaneText(Pane::RusMale),
               view.PaneText(Pane::RusFemale),
               view.PaneCursor(Pane::RusMale),
               view.PaneCursor(Pane::RusFemale)};
}

void CancelledText::MonsterShown(int monster) {
  if (kept_ && kept_->monster != monster) kept_.reset();
}

bool CancelledText::Available(const EditorView& view) const {
  return kept_ && !view.IsEditMode() && view.CurrentMonster() == kept_->monster &&
         work_.TextsRevision() == kept_->textsRevision;
}

bool CancelledText::BringBack(EditorView& view) {
  if (!Available(view)) {
    // Texts changed since: what was kept no longer fits them.
    if (kept_ && work_.TextsRevision() != kept_->textsRevision) kept_.reset();
    return false;
  }
  const Kept kept = *kept_;
  kept_.reset();
  view.SetMalePageActive(kept.malePage);
  // Edit mode first, so that the panes' change counts as typing (the
  // journal follows it).
  view.SetEditMode(true);
  view.ReplacePaneText(Pane::RusMale, kept.male);
  view.ReplacePaneText(Pane::RusFemale, kept.female);
  view.SetPaneCursor(Pane::RusMale, kept.maleCursor);
  view.SetPaneCursor(Pane::RusFemale, kept.femaleCursor);
  view.FocusPane(kept.malePage ? Pane::RusMale : Pane::RusFemale);
  return true;
}
