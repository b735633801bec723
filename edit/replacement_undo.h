#pragma once

#include <QString>

#include "data/work_model.h"
#include "platform/ansi_string.h"

// The refusal of a replacement across the work that would make a monster's
// description (%1, its English name) longer than the limit (%2); the same
// words for every command that replaces.
inline const QString ReplacementTooLong =
    QStringLiteral("Замена не выполнена: описание монстра \"%1\" стало бы длиннее %2 символов.");

// "Отменить замену": the undo of the last replacement across the whole work,
// whichever command made it (find and replace's replace-all, the replacement
// of the characters the file cannot hold), offered while that replacement is
// the step the work's history would undo next. It is that undo, nothing of
// its own.
class ReplacementUndo {
 public:
  explicit ReplacementUndo(WorkModel& work) : work_(work) {}

  // To be called right after the replacement's WorkModel::ApplyTexts.
  void Record() { step_ = work_.StepToUndo(); }
  // True while the replacement's step is the next to undo.
  bool CanUndo() const { return step_ != 0 && work_.StepToUndo() == step_; }
  // Undoes that step; false (and nothing done) when CanUndo is not.
  bool Undo();

 private:
  WorkModel& work_;
  quint64 step_ = 0;
};
