#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString SettingsKey = QStringLiteral("recent/files");

QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void Store(const QStringList& files) { QSettings().setValue(SettingsKey, files); }

}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QAction* before, std::function<void(const QString& path)> chosen)
    : QObject(menu), menu_(menu), before_(before), chosen_(std::move(chosen)) {
  separator_ = new QAction(this);
  separator_->setSeparator(true);
  menu_->setToolTipsVisible(true);
  connect(menu_, &QMenu::aboutToShow, this, &RecentFiles::Refresh);
}

namespace {

// A name the list can hold: absolute, clean, without a control character
// (a line break in a name would show as two lines, and an ini file keeps it
// badly).
bool Listable(const QString& file) {
  if (file.isEmpty() || !QDir::isAbsolutePath(file) || Absolute(file) != file) return false;
  for (const QChar c : file)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

QStringList RecentFiles::Files() {
  const QVariant value = QSettings().value(SettingsKey);
  if (!value.isValid()) return {};
  // A single path comes back from an ini file as a string, not a list.
  if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString) return {};
  QStringList files;
  for (const QString& file : value.toStringList()) {
    if (files.size() == MaxFiles) break;
    if (Listable(file) && !files.contains(file)) files.append(file);
  }
  return files;
}

void RecentFiles::Add(const QString& path) {
  const QString file = Absolute(path);
  // Such a file still opens and saves; it is only not listed.
  if (!Listable(file)) return;
  QStringList files = Files();
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > MaxFiles) files.removeLast();
  Store(files);
}

void RecentFiles::Remove(const QString& path) {
  QStringList files = Files();
  if (files.removeAll(Absolute(path)) > 0) Store(files);
}

void RecentFiles::Refresh() {
  qDeleteAll(items_);
  items_.clear();
  // In the menu only while there are files to list.
  menu_->removeAction(separator_);
  const QStringList files = Files();
  if (!files.isEmpty()) menu_->insertAction(before_, separator_);
  for (int i = 0; i < files.size(); ++i) {
    const QString& file = files[i];
    QString name = QFileInfo(file).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), this);
    item->setObjectName(QStringLiteral("MenuItem_Recent%1").arg(i + 1));
    const QString shown = QDir::toNativeSeparators(file);
    item->setStatusTip(shown);
    item->setToolTip(shown);
    connect(item, &QAction::triggered, this, [this, file] { chosen_(file); });
    menu_->insertAction(before_, item);
    items_.append(item);
  }
}
