#pragma once

#include <optional>

#include "edit/editor_view.h"
#include "platform/ansi_string.h"

class WorkModel;

// The typed text that Cancel threw away, kept so that it can be brought
// back: one level, for the monster it was typed on and only while that
// work's texts stay as they were (the model's TextsRevision).
class CancelledText {
 public:
  explicit CancelledText(const WorkModel& work) : work_(work) {}

  // Called by Cancel before the panes get the stored texts back: keeps what
  // the Russian panes hold, the page and both cursors, when it differs from
  // the stored texts; otherwise what was kept stays.
  void Keep(const EditorView& view, int monster, bool typedTextDiffers);
  // The list moved to another monster: what was kept is gone.
  void MonsterShown(int monster);
  // True when there is text to bring back for the current monster.
  bool Available(const EditorView& view) const;
  // Back to edit mode on the kept page with the kept texts and cursors, as
  // an edit of each pane (its undo gives the stored text); false, with
  // nothing done, when nothing can be brought back. What was kept is used up.
  bool BringBack(EditorView& view);

 private:
  struct Kept {
    int monster = -1;
    quint64 textsRevision = 0;
    bool malePage = true;
    AnsiString male, female;
    int maleCursor = 0, femaleCursor = 0;
  };
  const WorkModel& work_;
  std::optional<Kept> kept_;
};
