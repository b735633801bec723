/*
 * Acts only in edit mode, on the Russian pane of the active page: TakeText replaces its whole
 * text, InsertText inserts at the cursor, and both then focus that pane.
 */
#include "edit/take_text.h"

bool TakeText(EditorView& view, const AnsiString& russian) {
  if (!view.IsEditMode()) return false;
  const Pane pane = view.MalePageActive() ? Pane::RusMale : Pane::RusFemale;
  view.ReplacePaneText(pane, russian);
  view.FocusPane(pane);
  return true;
}

bool InsertText(EditorView& view, const AnsiString& russian) {
  if (!view.IsEditMode()) return false;
  const Pane pane = view.MalePageActive() ? Pane::RusMale : Pane::RusFemale;
  view.InsertPaneText(pane, russian);
  view.FocusPane(pane);
  return true;
}
