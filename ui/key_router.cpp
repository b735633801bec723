/*
 * Matches key events to window shortcuts the same way in either keyboard layout, and routes Enter
 * and Escape by focus role and mode.
 */
#include "ui/key_router.h"

#include <QKeyEvent>

int LatinKeyCap(int key) {
  // Capitals А..Я (0x0410..0x042F), each with the Latin key on its cap.
  static constexpr char Caps[] = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";
  if (key == 0x0401) return Qt::Key_QuoteLeft;  // Ё
  if (key < 0x0410 || key > 0x042F) return key;
  // Each entry is an ASCII character, which equals Qt's key code for that Latin key; key - 0x0410
  // indexes the table from 0 to 31.
  return Caps[key - 0x0410];
}

bool IsCommandKey(QKeyCombination commandKey, const QKeyEvent& key) {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(LatinKeyCap(key.key())));
  // An empty combination is rejected first, so a row without a shortcut never matches an event
  // whose mapped combination is also empty.
  return commandKey != QKeyCombination() && commandKey == pressed;
}

KeyCommand RouteFocusKey(FocusRole focus, bool editing, int key) {
  const bool inRussianPane = focus == FocusRole::RussianPane;
  const bool inEnglishPane = focus == FocusRole::EnglishPane;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The English pane accepts or cancels in either mode, while the Russian pane does so only
      // while editing.
      if ((editing && inRussianPane) || inEnglishPane) return KeyCommand::Accept;
      if (!editing && (focus == FocusRole::List || focus == FocusRole::Search)) return KeyCommand::Edit;
      return KeyCommand::None;
    case Qt::Key_Escape:
      if ((editing && inRussianPane) || inEnglishPane) return KeyCommand::Cancel;
      // Escape never yields None: outside those panes it closes the window.
      return KeyCommand::Close;
    default:
      return KeyCommand::None;
  }
}
