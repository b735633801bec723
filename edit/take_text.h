#pragma once

#include "edit/editor_view.h"
#include "platform/ansi_string.h"

// Takes a Russian text found elsewhere (a similar description, a memory)
// into the Russian pane of the active page, in place of what the pane holds:
// one step of the pane's undo, nothing accepted (Accept stores it as any
// typed text). Only while editing; in view mode nothing happens and the
// result is false.
bool TakeText(EditorView& view, const AnsiString& russian);

// Puts a Russian sentence found elsewhere (a similar sentence) at the cursor
// of the Russian pane of the active page: one step of the pane's undo,
// nothing accepted. Only while editing; else nothing happens and the
// result is false.
bool InsertText(EditorView& view, const AnsiString& russian);
