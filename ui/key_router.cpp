#include "ui/key_router.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

#include "ui/Unit_main.h"
#include "ui/command_table.h"
#include "ui/monster_grid.h"

int LatinKeyCap(int key) {
  // Capitals А..Я (0x0410..0x042F), each with the Latin key on its cap.
  static constexpr char Caps[] = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";
  if (key == 0x0401) return Qt::Key_QuoteLeft;  // Ё
  if (key < 0x0410 || key > 0x042F) return key;
  return Caps[key - 0x0410];
}

int CommandForKey(std::span<const Command> commands, const QKeyEvent& key) {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(LatinKeyCap(key.key())));
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i].key != QKeyCombination() && commands[i].key == pressed) return int(i);
  return -1;
}

bool RouteFocusKey(TForm_Main& form, int key) {
  QWidget* focus = QApplication::focusWidget();
  const bool inRussianPane = focus == form.Memo_Rus_Male || focus == form.Memo_Rus_Female;
  const bool inEnglishPane = focus == form.Memo_Eng_Male || focus == form.Memo_Eng_Female;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if ((form.Btn_OK->isEnabled() && inRussianPane) || inEnglishPane) {
        form.Btn_OKClick();
        return true;
      }
      if (form.Btn_Edit->isEnabled() && (focus == form.Grid || focus == form.Edit_Search)) {
        form.Btn_EditClick();
        return true;
      }
      return false;
    case Qt::Key_Escape:
      if ((form.Btn_Cancel->isEnabled() && inRussianPane) || inEnglishPane)
        form.Btn_CancelClick();
      else
        form.close();
      return true;
    default:
      return false;
  }
}
