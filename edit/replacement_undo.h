#pragma once

#include <QString>

#include "data/work_model.h"
#include "platform/ansi_string.h"

// The refusal of a replacement across the work that would make a monster's
// description (%1, its English name) longer than the limit (%2); the same
// words for every command that replaces.
inline const QString ReplacementTooLong =
    QStringLiteral("Замена не выполнена: описание монстра \"%1\" стало бы длиннее %2 символов.");

// The undo of the last replacement across the whole work, whichever command
// made it (find and replace's replace-all, the replacement of the characters
// the file cannot hold): one step, offered while the Russian texts and the
// note are as that replacement left them. A new replacement takes the place
// of the one before.
class ReplacementUndo {
 public:
  // To be called right after the replacement's Work().ApplyTexts: before
  // holds what it changed (texts, and the note when it changed it) as they
  // were.
  void Record(TranslationTexts before);
  // True while the model's TextsRevision has not moved since Record and the
  // note, when the replacement changed it, is still as it left it.
  bool CanUndo() const;
  // Puts back what the replacement changed, as one step through the work
  // model; false (and nothing done) when CanUndo is not.
  bool Undo();

 private:
  TranslationTexts before_;
  bool recorded_ = false;
  quint64 afterTexts_ = 0;  // WorkModel::TextsRevision right after it
  AnsiString noteAfter_;
};

// The one last replacement of this process, like the work it belongs to.
ReplacementUndo& LastReplacement();
