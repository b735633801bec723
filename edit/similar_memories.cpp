/*
 * Reads other translation or PO files into TextMemory values without touching the work, and keeps
 * their paths under one settings key. A failure gives a one-line problem and no memory; a partly
 * read translation file gives both.
 */
#include "edit/similar_memories.h"

#include <QFileInfo>
#include <QSettings>

#include "file/translation_file.h"
#include "interchange/po_exchange.h"

namespace {

const QString SettingsKey = QStringLiteral("similar/memories");

// Absent texts become empty strings, so every monster and page has an entry.
TextMemory MemoryOf(const QString& path, const TranslationTexts& texts) {
  TextMemory memory;
  memory.source = QFileInfo(path).fileName();
  for (size_t i = 0; i < size_t(MonsterCount); ++i)
    for (size_t page = 0; page < 2; ++page) memory.russian[i][page] = texts.texts[i][page].value_or(AnsiString());
  return memory;
}

// One line for the status panel.
QString OneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified(); }

}  // namespace

MemoryRead ReadMemory(const WorkModel& work, const QString& path) {
  MemoryRead read;
  TranslationTexts texts;
  const QString name = QFileInfo(path).fileName();
  if (path.endsWith(QLatin1String(".po"), Qt::CaseInsensitive)) {
    const PoReport report = ImportPo(work, path, texts);
    if (report.HasErrors()) {
      // The first error only: a file that is no PO at all can give
      // thousands, and the status line is one line.
      PoReport first;
      qsizetype errors = 0;
      for (const PoIssue& issue : report.issues) {
        if (issue.kind != PoIssue::Kind::Error) continue;
        // Counts every error but copies only the first; with three errors the line shows the first
        // and "(и ещё ошибок: 2)".
        if (errors++ == 0) first.issues.append(issue);
      }
      QString problem = OneLine(first.Lines(path));
      if (errors > 1) problem += QStringLiteral(" (и ещё ошибок: %1)").arg(errors - 1);
      read.problem = QStringLiteral("Память «%1» не подключена: %2").arg(name, problem);
      return read;
    }
  } else {
    const ReadOutcome outcome = ReadTranslations(path, texts);
    if (outcome.kind == ReadOutcome::Kind::Unreadable) {
      read.problem = QStringLiteral("Память «%1» не подключена: %2").arg(name, OneLine(outcome.message));
      return read;
    }
    // No return here: a partial read still falls through and builds the memory from what was read.
    if (outcome.kind == ReadOutcome::Kind::Partial)
      read.problem = QStringLiteral("Память «%1» прочитана не вся: %2").arg(name, OneLine(outcome.message));
  }
  read.memory = MemoryOf(path, texts);
  return read;
}

QStringList StoredMemories() {
  const QVariant value = QSettings().value(SettingsKey);
  QVariantList items;
  // A missing key gives an invalid value and lands in default, as does any other type.
  switch (value.typeId()) {
    case QMetaType::QString:  // an INI file gives a list of one back as its one string
      items = {value};
      break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
      items = value.toList();
      break;
    default:
      return {};
  }
  QStringList paths;
  for (const QVariant& item : items) {
    if (item.typeId() != QMetaType::QString) continue;
    const QString path = item.toString();
    // The first occurrence of a path keeps its place; later repeats and empty strings are skipped.
    if (!path.isEmpty() && !paths.contains(path)) paths.append(path);
  }
  return paths;
}

void StoreMemories(const QStringList& paths) {
  QSettings settings;
  // An empty list removes the key instead of storing it, so reading back gives no path either way.
  if (paths.isEmpty())
    settings.remove(SettingsKey);
  else
    settings.setValue(SettingsKey, paths);
}
