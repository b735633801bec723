/*
 * Builds a pane's context menu of Russian editing items. Each item is enabled from the pane's
 * state at build time: undo and redo availability, a selection, pasteable data and an empty
 * document. A read-only pane gets copy and select all only. Every item runs the matching call on
 * memo.
 */
#include "ui/pane_menu.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

QMenu* PaneEditMenu(QPlainTextEdit* memo) {
  // Parented to memo, so the menu goes with the pane unless the caller deletes it sooner.
  auto* menu = new QMenu(memo);
  menu->setObjectName(QStringLiteral("PaneMenu"));
  const bool editable = !memo->isReadOnly();
  // Read once: items do not update if the selection changes while the menu is open.
  const bool selected = memo->textCursor().hasSelection();
  // The key goes after a tab, where a menu shows shortcuts: only shown, so
  // that the menu itself takes no key from the pane.
  auto add = [&](const char* name, const QString& text, const char* key, bool enabled, auto run) {
    QAction* item = menu->addAction(key ? text + u'\t' + QLatin1String(key) : text);
    item->setObjectName(QLatin1String(name));
    item->setEnabled(enabled);
    // With memo as the context, the connection is dropped if the pane is destroyed first.
    QObject::connect(item, &QAction::triggered, memo, run);
  };
  if (editable) {
    add("PaneUndo", QStringLiteral("&Отменить"), "Ctrl+Z", memo->document()->isUndoAvailable(),
        [memo] { memo->undo(); });
    add("PaneRedo", QStringLiteral("&Повторить"), "Ctrl+Y", memo->document()->isRedoAvailable(),
        [memo] { memo->redo(); });
    menu->addSeparator();
    add("PaneCut", QStringLiteral("&Вырезать"), "Shift+Delete", selected, [memo] { memo->cut(); });
  }
  add("PaneCopy", QStringLiteral("&Копировать"), "Ctrl+Insert", selected, [memo] { memo->copy(); });
  if (editable) {
    add("PanePaste", QStringLiteral("Вст&авить"), "Shift+Insert", memo->canPaste(), [memo] { memo->paste(); });
    add("PaneDelete", QStringLiteral("&Удалить"), "Delete", selected,
        [memo] { memo->textCursor().removeSelectedText(); });
  }
  menu->addSeparator();
  add("PaneSelectAll", QStringLiteral("Выделить в&сё"), nullptr, !memo->document()->isEmpty(),
      [memo] { memo->selectAll(); });
  return menu;
}
