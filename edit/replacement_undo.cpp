/*
 * Undoes the recorded step through the work's history, forgetting it first.
 */
#include "edit/replacement_undo.h"

bool ReplacementUndo::Undo() {
  if (!CanUndo()) return false;
  step_ = 0;
  work_.History().undo();
  return true;
}
