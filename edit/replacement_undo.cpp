#include "edit/replacement_undo.h"

#include <utility>

void ReplacementUndo::Record(TranslationTexts before) {
  before_ = std::move(before);
  recorded_ = true;
  afterTexts_ = Work().TextsRevision();
  noteAfter_ = Work().Note();
}

bool ReplacementUndo::CanUndo() const {
  return recorded_ && Work().TextsRevision() == afterTexts_ && (!before_.note || Work().Note() == noteAfter_);
}

bool ReplacementUndo::Undo() {
  if (!CanUndo()) return false;
  const TranslationTexts before = std::exchange(before_, {});
  recorded_ = false;
  Work().ApplyTexts(before);
  return true;
}

ReplacementUndo& LastReplacement() {
  static ReplacementUndo undo;
  return undo;
}
