#pragma once

#include "edit/editor.h"
#include "edit/editor_view.h"
#include "edit/navigation_view.h"

// "Заменить непередаваемые знаки во всех описаниях": every character the
// translation file cannot hold (file/file_form.h), in every current Russian
// description and the author's note, put through its replacement, as the
// marks of the panes offer it one text at a time.

class UnheldReplace {
 public:
  UnheldReplace(Editor& editor, EditorView& view, NavigationView& navigation)
      : editor_(editor), view_(view), navigation_(navigation) {}

  // Tells the count and asks; on Yes replaces them all as if each changed
  // record had been accepted and the note typed, as one step that
  // "Отменить замену" undoes (Editor::LastReplacement()). With nothing to replace
  // says so in the status panel. Refused whole when a text would grow past
  // its limit. Nothing in edit mode. Returns the characters replaced.
  qsizetype ReplaceAll();

 private:
  Editor& editor_;
  EditorView& view_;
  NavigationView& navigation_;
};
