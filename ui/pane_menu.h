#pragma once

class QMenu;
class QPlainTextEdit;

// The editing part of a pane's context menu, in Russian, each item with the
// key that really does it in the pane: the window takes Ctrl+C, Ctrl+X and
// Ctrl+A for its own commands (ui/command_table.cpp), so copy, cut and paste
// go by Ctrl+Insert, Shift+Delete and Shift+Insert, and "Выделить всё" has
// no key. A read-only pane offers copying and selecting only. The caller
// owns the menu.
QMenu* PaneEditMenu(QPlainTextEdit* memo);
