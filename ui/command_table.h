#pragma once

#include <QKeyCombination>
#include <span>
#include <vector>

#include "ui/Unit_main.h"

class QIcon;

// When a command can be given.
enum class CommandMode {
  Always,   // never disabled
  Viewing,  // in view mode only
  Editing,  // in edit mode only
};

// Where a command's menu item goes.
enum class CommandMenu {
  None,  // no menu item
  File,  // Menu_File
  Edit,  // Menu_Edit
  Bar,   // an item of its own on the menu bar, after the menus
};

// One command of the main window: what runs it, how it looks and when it
// can be given. Every control listed here runs the handler; the window
// makes the menu and list items from the row, the buttons are placed by its
// layout and only named here.
//
// Object names: MenuItem_<name> in a menu, Menu_<name> on the bar,
// PopupItem_<name> in the list's context menu.
struct Command {
  const char* name;
  void (TForm_Main::*handler)();
  // The menu item's text, '&' before its access key; the list's item too.
  const char* caption = nullptr;
  // A menu's items stand in the order of their rows.
  CommandMenu menu = CommandMenu::None;
  bool separatorBefore = false;
  // Neighbouring rows of the same text share a submenu of that caption
  // ('&' before its access key) in place of items of their own.
  const char* submenu = nullptr;
  // Taken by the window before any control sees it, even while the command
  // is disabled; so never a key that typing needs. Ctrl+<Latin letter> also
  // answers the Cyrillic letter on the same key cap. Needs a menu item.
  QKeyCombination key = QKeyCombination();
  CommandMode mode = CommandMode::Always;
  // Pic_* of res/glyphs.qrc on every control of the command, or nullptr.
  const char* glyph = nullptr;
  QToolButton* TForm_Main::*button = nullptr;
  // Where the window keeps the menu item, when it names it.
  QAction* TForm_Main::*menuItem = nullptr;
  // Place in the list's context menu, 1 at the top; 0 for none.
  int popup = 0;
  bool popupSeparatorBefore = false;
  QAction* TForm_Main::*popupItem = nullptr;
};

// The main window's commands, in menu order.
std::span<const Command> MainWindowCommands();

// The controls made for one row of MainWindowCommands(); nullptr where the
// row has none.
struct CommandControls {
  QToolButton* button = nullptr;
  QAction* menuItem = nullptr;
  QAction* popupItem = nullptr;

  void SetEnabled(bool enabled) const;
  void SetIcon(const QIcon& icon) const;
};

// Makes the menu and list items of every row in form's Menu_File, Menu_Edit,
// menu bar and Popup, storing each in its named member; the buttons are
// taken from theirs. One entry per row of MainWindowCommands().
std::vector<CommandControls> MakeCommandControls(TForm_Main& form);
