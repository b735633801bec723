#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

// The last translation files opened or saved, newest first, kept in the
// settings under "recent/files" as absolute paths. The list read there is
// read entry by entry: a name that is not absolute and clean, holds a
// control character or came before is left out, the rest kept, the first
// MaxFiles of them; a value that is no list of strings is no list. A name
// with a control character (a line break) is never listed; its file opens
// and saves as any other.
//
// In the menu they stand before `before`, after a separator of their own,
// numbered "&1 Monsters.dat" with the full path as status tip and tooltip;
// the items are made again from the settings each time the menu opens, so
// another editor's files show too.
class RecentFiles : public QObject {
 public:
  static constexpr int MaxFiles = 5;

  // chosen runs with the item's path.
  RecentFiles(QMenu* menu, QAction* before, std::function<void(const QString& path)> chosen);

  // The list as the settings hold it, or empty.
  static QStringList Files();
  // path (made absolute) first, its older place dropped, the oldest past MaxFiles.
  static void Add(const QString& path);
  static void Remove(const QString& path);

  // The menu's items of the list, in its order (made when the menu opens).
  QList<QAction*> Items() const { return items_; }
  // Makes the items from the settings.
  void Refresh();

 private:
  QMenu* menu_;
  QAction* before_;
  QAction* separator_;
  std::function<void(const QString&)> chosen_;
  QList<QAction*> items_;
};
