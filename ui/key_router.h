#pragma once

#include <QKeyCombination>
#include <span>

class QKeyEvent;

// The Latin key on the same key cap as a Cyrillic capital letter in the
// Russian (ЙЦУКЕН) layout; any other key as it is.
int LatinKeyCap(int key);

// The row of commands whose shortcut the key is, or -1. The keypad modifier
// does not count, and a Cyrillic letter is taken as its key cap's Latin one,
// so that the shortcuts work the same in either keyboard layout.
// Rows: any with a QKeyCombination key (the window's commands); a row with
// none is never matched.
bool IsCommandKey(QKeyCombination commandKey, const QKeyEvent& key);
template <typename Row>
int CommandForKey(std::span<const Row> rows, const QKeyEvent& key) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (IsCommandKey(rows[i].key, key)) return int(i);
  return -1;
}

// What the control holding the focus is to the main window.
enum class FocusRole { RussianPane, EnglishPane, List, Search, Other };
// What Enter or Escape does.
enum class KeyCommand { None, Accept, Edit, Cancel, Close };

// Enter and Escape, routed by the role of the control that holds the focus
// and the mode: Enter accepts in a pane being edited (or in an English one),
// starts editing from the list or the search box; Escape cancels in a pane
// being edited (or in an English one), closes the window elsewhere. None:
// the key is not handled.
KeyCommand RouteFocusKey(FocusRole focus, bool editing, int key);
