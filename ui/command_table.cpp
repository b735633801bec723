/*
 * Holds the main window's command table and builds the menu items, popup items and button links
 * for it. Each row gives a name, a handler, a caption and a menu, and may add a shortcut, glyph,
 * separator, submenu or popup place. Buttons and items are named as pointers to TForm_Main
 * members. MainWindowCommands hands the table out. MakeCommandControls walks it once: it adds menu
 * bar, File and Edit actions in table order, then popup actions in popup-number order, and returns
 * one CommandControls per row at the row's index. SetEnabled and SetIcon then apply a state to
 * every control a row got. The form's Menu_File, Menu_Edit and Popup must exist before
 * MakeCommandControls runs, because it adds actions to them.
 */
#include "ui/command_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {

using F = TForm_Main;
using Menu = CommandMenu;
using Mode = CommandMode;

// Adding a command: a row here and its handler in TForm_Main.
const Command Commands[] = {
    {.name = "New", .handler = &F::Btn_NewClick, .caption = "&Новый", .menu = Menu::File,
     .key = Qt::CTRL | Qt::Key_N, .glyph = "Pic_New", .button = &F::Btn_New, .menuItem = &F::MenuItem_New,
     .popup = 2, .popupSeparatorBefore = true, .popupItem = &F::PopupItem_New},
    {.name = "Load", .handler = &F::Btn_LoadClick, .caption = "&Открыть", .menu = Menu::File,
     .key = Qt::CTRL | Qt::Key_O, .glyph = "Pic_Load", .button = &F::Btn_Load, .menuItem = &F::MenuItem_Load,
     .popup = 3, .popupItem = &F::PopupItem_Load},
    {.name = "Save", .handler = &F::Btn_SaveClick, .caption = "&Сохранить", .menu = Menu::File,
     .key = Qt::CTRL | Qt::Key_S, .glyph = "Pic_Save", .button = &F::Btn_Save, .menuItem = &F::MenuItem_Save,
     .popup = 4, .popupItem = &F::PopupItem_Save},
    {.name = "SaveSame", .handler = &F::MenuItem_SaveSameClick, .caption = "Сохранить в &тот же файл",
     .menu = Menu::File, .key = QKeyCombination(Qt::Key_F2)},
    {.name = "ExportPo", .handler = &F::MenuItem_ExportPoClick, .caption = "&Экспорт в PO…", .menu = Menu::File,
     .separatorBefore = true, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_E},
    {.name = "ImportPo", .handler = &F::MenuItem_ImportPoClick, .caption = "&Импорт из PO…", .menu = Menu::File,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_I},
    {.name = "ReopenClosed", .handler = &F::MenuItem_ReopenClosedClick, .caption = "&Вернуть закрытую работу",
     .menu = Menu::File, .separatorBefore = true, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_T},
    {.name = "Exit", .handler = &F::MenuItem_ExitClick, .caption = "В&ыход", .menu = Menu::File,
     .separatorBefore = true, .key = Qt::CTRL | Qt::Key_X, .menuItem = &F::MenuItem_Exit},
    {.name = "Edit", .handler = &F::Btn_EditClick, .caption = "&Изменить", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::Key_C, .mode = Mode::Viewing, .glyph = "Pic_Edit", .button = &F::Btn_Edit,
     .menuItem = &F::MenuItem_Edit, .popup = 1, .popupItem = &F::PopupItem_Edit},
    {.name = "OK", .handler = &F::Btn_OKClick, .caption = "&Принять", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::Key_A, .mode = Mode::Editing, .glyph = "Pic_OK", .button = &F::Btn_OK,
     .menuItem = &F::MenuItem_OK},
    {.name = "Cancel", .handler = &F::Btn_CancelClick, .caption = "&Отменить", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::Key_U, .mode = Mode::Editing, .glyph = "Pic_Cancel", .button = &F::Btn_Cancel,
     .menuItem = &F::MenuItem_Cancel},
    {.name = "Restore", .handler = &F::Btn_RestoreClick, .caption = "&Восстановить", .menu = Menu::Edit,
     .separatorBefore = true, .key = Qt::CTRL | Qt::Key_R, .mode = Mode::Editing, .glyph = "Pic_Restore",
     .button = &F::Btn_Restore, .menuItem = &F::MenuItem_Restore},
    {.name = "BringBackCancelled", .handler = &F::MenuItem_BringBackCancelledClick,
     .caption = "Вернуть о&тменённый текст", .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_U,
     .mode = Mode::Viewing},
    {.name = "LineBreak", .handler = &F::MenuItem_LineBreakClick, .caption = "Перевод &строки",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::Key_M, .mode = Mode::Editing},
    {.name = "Undo", .handler = &F::MenuItem_UndoClick, .caption = "Отменить правку", .menu = Menu::Edit,
     .separatorBefore = true, .key = Qt::CTRL | Qt::Key_Z, .mode = Mode::Viewing, .menuItem = &F::MenuItem_Undo},
    // Ctrl+Y too, by the window's key filter.
    {.name = "Redo", .handler = &F::MenuItem_RedoClick, .caption = "Повторить правку", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_Z, .mode = Mode::Viewing, .menuItem = &F::MenuItem_Redo},
    {.name = "History", .handler = &F::MenuItem_HistoryClick, .caption = "История правок", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_Y, .menuItem = &F::MenuItem_History},
    {.name = "NextUntranslated", .handler = &F::MenuItem_NextUntranslatedClick,
     .caption = "Следующий &непереведённый", .menu = Menu::Edit, .separatorBefore = true,
     .key = Qt::CTRL | Qt::Key_J, .mode = Mode::Viewing, .menuItem = &F::MenuItem_NextUntranslated},
    {.name = "PreviousUntranslated", .handler = &F::MenuItem_PreviousUntranslatedClick,
     .caption = "Пред&ыдущий непереведённый", .menu = Menu::Edit, .key = Qt::CTRL | Qt::Key_K,
     .mode = Mode::Viewing, .menuItem = &F::MenuItem_PreviousUntranslated},
    {.name = "Find", .handler = &F::MenuItem_FindClick, .caption = "На&йти...", .menu = Menu::Edit,
     .separatorBefore = true, .key = Qt::CTRL | Qt::Key_F, .menuItem = &F::MenuItem_Find},
    {.name = "FindNext", .handler = &F::MenuItem_FindNextClick, .caption = "Найти &далее", .menu = Menu::Edit,
     .key = QKeyCombination(Qt::Key_F3), .mode = Mode::Viewing, .menuItem = &F::MenuItem_FindNext},
    {.name = "FindPrevious", .handler = &F::MenuItem_FindPreviousClick, .caption = "Найти на&зад",
     .menu = Menu::Edit, .key = Qt::SHIFT | Qt::Key_F3, .mode = Mode::Viewing,
     .menuItem = &F::MenuItem_FindPrevious},
    {.name = "Replace", .handler = &F::MenuItem_ReplaceClick, .caption = "За&менить...", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::Key_H, .menuItem = &F::MenuItem_Replace},
    {.name = "UndoReplace", .handler = &F::MenuItem_UndoReplaceClick, .caption = "Отменить замен&у",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_H, .mode = Mode::Viewing,
     .menuItem = &F::MenuItem_UndoReplace},
    {.name = "ReplaceUnheld", .handler = &F::MenuItem_ReplaceUnheldClick,
     .caption = "Заменить непередаваемые зна&ки во всех описаниях", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_R, .mode = Mode::Viewing},
    {.name = "SetDraft", .handler = &F::MenuItem_SetDraftClick, .caption = "&4 Пометить: Черновик", .menu = Menu::Edit,
     .separatorBefore = true, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_D, .mode = Mode::Viewing},
    {.name = "SetNeedsReview", .handler = &F::MenuItem_SetNeedsReviewClick, .caption = "&5 Пометить: Требует проверки",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_F, .mode = Mode::Viewing},
    {.name = "SetReviewed", .handler = &F::MenuItem_SetReviewedClick, .caption = "&6 Пометить: Проверено",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_P, .mode = Mode::Viewing},
    {.name = "NextToReview", .handler = &F::MenuItem_NextToReviewClick, .caption = "Следу&ющее на проверку",
     .menu = Menu::Edit, .key = QKeyCombination(Qt::Key_F6), .mode = Mode::Viewing},
    {.name = "PreviousToReview", .handler = &F::MenuItem_PreviousToReviewClick, .caption = "Предыду&щее на проверку",
     .menu = Menu::Edit, .key = Qt::SHIFT | Qt::Key_F6, .mode = Mode::Viewing},
    {.name = "ReviewNote", .handler = &F::MenuItem_ReviewNoteClick, .caption = "Заметка к монстру: &чтение и правка…",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_N, .mode = Mode::Viewing},
    {.name = "ReviewPanel", .handler = &F::MenuItem_ReviewPanelClick, .caption = "&7 Панель «Проверка и заметка»",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_B},
    {.name = "Spelling", .handler = &F::MenuItem_SpellingClick, .caption = "Проверка о&рфографии",
     .menu = Menu::Edit, .separatorBefore = true, .key = Qt::Key_F7, .menuItem = &F::MenuItem_Spelling},
    {.name = "Checks", .handler = &F::MenuItem_ChecksClick, .caption = "Пров&ерка переводов", .menu = Menu::Edit,
     .key = QKeyCombination(Qt::Key_F8)},
    {.name = "NextFinding", .handler = &F::MenuItem_NextFindingClick, .caption = "Следующее замечание",
     .menu = Menu::Edit, .key = QKeyCombination(Qt::Key_F4)},
    {.name = "PreviousFinding", .handler = &F::MenuItem_PreviousFindingClick, .caption = "Предыдущее замечание",
     .menu = Menu::Edit, .key = Qt::SHIFT | Qt::Key_F4},
    {.name = "Similar", .handler = &F::MenuItem_SimilarClick, .caption = "По&хожие тексты", .menu = Menu::Edit,
     .separatorBefore = true, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_S, .menuItem = &F::MenuItem_Similar},
    {.name = "TakeSimilar1", .handler = &F::MenuItem_TakeSimilar1Click, .caption = "Взять похожий текст &1",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::Key_1, .mode = Mode::Editing},
    {.name = "TakeSimilar2", .handler = &F::MenuItem_TakeSimilar2Click, .caption = "Взять похожий текст &2",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::Key_2, .mode = Mode::Editing},
    {.name = "TakeSimilar3", .handler = &F::MenuItem_TakeSimilar3Click, .caption = "Взять похожий текст &3",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::Key_3, .mode = Mode::Editing},
    // The Правка menu has no access keys to spare for three items more.
    {.name = "TakeSentence1", .handler = &F::MenuItem_TakeSentence1Click, .caption = "Фраза &1",
     .menu = Menu::Edit, .submenu = "Вставить похожую &фразу", .key = Qt::ALT | Qt::Key_1, .mode = Mode::Editing},
    {.name = "TakeSentence2", .handler = &F::MenuItem_TakeSentence2Click, .caption = "Фраза &2",
     .menu = Menu::Edit, .submenu = "Вставить похожую &фразу", .key = Qt::ALT | Qt::Key_2, .mode = Mode::Editing},
    {.name = "TakeSentence3", .handler = &F::MenuItem_TakeSentence3Click, .caption = "Фраза &3",
     .menu = Menu::Edit, .submenu = "Вставить похожую &фразу", .key = Qt::ALT | Qt::Key_3, .mode = Mode::Editing},
    {.name = "FemaleFromMale", .handler = &F::MenuItem_FemaleFromMaleClick, .caption = "&Женский вариант из мужского",
     .menu = Menu::Edit, .separatorBefore = true, .key = Qt::CTRL | Qt::Key_G, .mode = Mode::Editing},
    {.name = "MaleFromFemale", .handler = &F::MenuItem_MaleFromFemaleClick, .caption = "Мужской вариант по женскому образ&цу",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_G, .mode = Mode::Editing},
    {.name = "AttachMemory", .handler = &F::MenuItem_AttachMemoryClick, .caption = "Подключить п&амять…",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_K},
    {.name = "DetachMemory", .handler = &F::MenuItem_DetachMemoryClick, .caption = "Отк&лючить память…",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_L},
    {.name = "AddTerm", .handler = &F::MenuItem_AddTermClick, .caption = "До&бавить в глоссарий…",
     .menu = Menu::Edit, .separatorBefore = true, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_A},
    {.name = "Glossary", .handler = &F::MenuItem_GlossaryClick, .caption = "Открыт&ь глоссарий…", .menu = Menu::Edit,
     .key = Qt::CTRL | Qt::SHIFT | Qt::Key_Q},
    {.name = "ImportGlossary", .handler = &F::MenuItem_ImportGlossaryClick, .caption = "Импорт глоссари&я…",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {.name = "ExportGlossary", .handler = &F::MenuItem_ExportGlossaryClick, .caption = "&Экспорт глоссария…",
     .menu = Menu::Edit, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_W},
    {.name = "About", .handler = &F::MenuItem_AboutClick, .caption = "&О программе", .menu = Menu::Bar,
     .menuItem = &F::Menu_About},
};

}  // namespace

// The span views the namespace-level array, so it stays valid for the whole run. Its index i is
// the same i as in the vector MakeCommandControls returns.
std::span<const Command> MainWindowCommands() { return Commands; }

// A row's controls may be any mix of button, menu item and popup item, or none at all. Each one
// present is switched, and null pointers are passed over.
void CommandControls::SetEnabled(bool enabled) const {
  if (button) button->setEnabled(enabled);
  // The braced list makes an initializer_list of the two action pointers, so one loop handles both
  // kinds of item.
  for (QAction* item : {menuItem, popupItem})
    if (item) item->setEnabled(enabled);
}

// Works like SetEnabled but sets the icon. For example, the Edit row has Btn_Edit, a menu item and
// popup place 1, so all three get the same icon.
void CommandControls::SetIcon(const QIcon& icon) const {
  if (button) button->setIcon(icon);
  for (QAction* item : {menuItem, popupItem})
    if (item) item->setIcon(icon);
}

// Fills in the form's action members and returns the controls of every row. Calling it twice would
// add every menu and popup item a second time.
std::vector<CommandControls> MakeCommandControls(TForm_Main& form) {
  // Sized to the table and value-initialised, so a row that gets no control keeps null pointers,
  // which SetEnabled and SetIcon skip.
  std::vector<CommandControls> made(std::size(Commands));
  // Pairs of popup place and table index, gathered in the first pass. They make the popup follow
  // the popup numbers, not the table order: New 2, Load 3, Save 4 and Edit 1 end up as Edit, New,
  // Load, Save.
  std::vector<std::pair<int, size_t>> popupOrder;
  // Survives from row to row, so a run of rows with the same submenu title shares one QMenu.
  // TakeSentence1 to TakeSentence3 all go into one "Вставить похожую фразу" menu.
  QMenu* submenu = nullptr;
  for (size_t i = 0; i < std::size(Commands); ++i) {
    const Command& command = Commands[i];
    // Reads the form's widget through the pointer to member, so that widget must already be made
    // when this runs.
    if (command.button) made[i].button = form.*command.button;
    // Only a popup number above zero gives a popup item, and 0 means none. The number is collected
    // before the menu check, so a row with menu None could still get a popup item.
    if (command.popup > 0) popupOrder.emplace_back(command.popup, i);
    // A row with menu None gets no menu action, but its button and popup entries above still
    // count.
    if (command.menu == CommandMenu::None) continue;
    QAction* item;
    // Bar rows are actions placed straight on the menu bar, as About is here, with no separator,
    // submenu or submenu reset.
    if (command.menu == CommandMenu::Bar) {
      item = form.menuBar()->addAction(QString::fromUtf8(command.caption));
      // Named Menu_ plus the row's name, like the menus themselves, so it can be looked up by
      // object name.
      item->setObjectName(QStringLiteral("Menu_") + QLatin1String(command.name));
    } else {
      // Any menu other than Bar and None goes to File only when it is File, and to Edit otherwise.
      QMenu* menu = command.menu == CommandMenu::File ? form.Menu_File : form.Menu_Edit;
      // The separator is added before the submenu decision, so it lands in the parent menu, above
      // a submenu that opens on this row.
      if (command.separatorBefore) menu->addSeparator();
      if (!command.submenu) {
        // A row without a submenu ends the run. A later row with the same title would open a
        // second submenu rather than reuse the first.
        submenu = nullptr;
      } else if (!submenu || submenu->title() != QString::fromUtf8(command.submenu)) {
        // Opens a new submenu when none is open or the title differs. The comparison uses the
        // caption as written, access-key ampersand included.
        submenu = menu->addMenu(QString::fromUtf8(command.submenu));
        // The submenu is named after its first row's name, for example Menu_TakeSentence1.
        submenu->setObjectName(QStringLiteral("Menu_") + QLatin1String(command.name));
      }
      // Redirects the item into the open submenu. Otherwise it goes into File or Edit.
      if (submenu) menu = submenu;
      item = menu->addAction(QString::fromUtf8(command.caption));
      // Named MenuItem_ plus the row's name, which is how tests and other code can find the
      // action.
      item->setObjectName(QStringLiteral("MenuItem_") + QLatin1String(command.name));
    }
    // A default QKeyCombination is treated as no key, so a row without .key gets no shortcut, as
    // with About.
    if (command.key != QKeyCombination()) item->setShortcut(QKeySequence(command.key));
    // Writes the action back into the named form member. A row without menuItem can reach its
    // action only through the returned vector.
    if (command.menuItem) form.*command.menuItem = item;
    // Kept even when there is no form member, so SetEnabled and SetIcon still reach it.
    made[i].menuItem = item;
  }
  // Pairs sort by place first and table index second, so two rows with the same place keep their
  // table order.
  std::sort(popupOrder.begin(), popupOrder.end());
  for (const auto& [place, i] : popupOrder) {
    const Command& command = Commands[i];
    // Uses a flag of its own, separate from separatorBefore. New sets it, which puts a separator
    // between Edit (place 1) and New (place 2).
    if (command.popupSeparatorBefore) form.Popup->addSeparator();
    // The popup item reuses the menu caption, access key included, but gets no shortcut.
    QAction* item = form.Popup->addAction(QString::fromUtf8(command.caption));
    // Named PopupItem_ plus the row's name, separate from the menu item of the same command.
    item->setObjectName(QStringLiteral("PopupItem_") + QLatin1String(command.name));
    // Stored in the form only when the row names a popup member.
    if (command.popupItem) form.*command.popupItem = item;
    // i is the table index carried in the pair, so the popup item joins the same row's button and
    // menu item.
    made[i].popupItem = item;
  }
  // Returned by value. Element i holds the controls of Commands[i], so callers can index both
  // arrays with the same number.
  return made;
}
