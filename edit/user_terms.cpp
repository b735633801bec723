/*
 * Keeps the translator's glossary file: Load reads it into an in-memory TermGlossary and records
 * why a read failed, and every edit (Add, Remove, Replace, Merge) runs through Change. Change
 * creates the folder, takes a lock file, reads the file from disk again, applies the edit to those
 * entries, writes them back, then rebuilds the glossary and emits changed. Because edits start
 * from the disk and not from glossary_, changes made to the file elsewhere since Load are kept. A
 * file that cannot be read is never written over.
 */
#include "edit/user_terms.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "platform/atomic_file.h"
#include "spell/term_file.h"

namespace {

// A change takes a few milliseconds; another editor's is waited for this long.
constexpr int LockWaitMs = 3000;

}  // namespace

UserTerms::UserTerms(const QString& path, QObject* parent) : QObject(parent), path_(path) {}

bool UserTerms::Load() {
  QList<TermEntry> entries;
  QString error;
  const bool read = ReadTermFile(path_, entries, error);
  problem_ = read ? QString() : error;
  // Set even when the read failed, so WasLoaded tells only that a load was tried.
  loaded_ = true;
  glossary_ = TermGlossary(entries);
  emit changed();
  return read;
}

bool UserTerms::Change(const std::function<void(QList<TermEntry>&)>& change, QString& error) {
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  const QString lockPath = path_ + QStringLiteral(".lock");
  QLockFile lock(lockPath);
  // An empty result means the lock is held; it is released when lock leaves scope on any return.
  if (error = TryLockRegular(lock, lockPath, LockWaitMs); !error.isEmpty()) return false;
  QList<TermEntry> entries;
  if (!ReadTermFile(path_, entries, error)) {
    error = QStringLiteral("глоссарий %1 повреждён и не перезаписывается (%2)")
                .arg(QDir::toNativeSeparators(path_), error);
    return false;
  }
  change(entries);
  if (!WriteTermFile(path_, entries, error)) return false;
  // A successful write clears any earlier load problem, since the glossary now matches the written
  // file.
  problem_.clear();
  glossary_ = TermGlossary(entries);
  emit changed();
  return true;
}

bool UserTerms::Add(const TermEntry& entry, QString& error) {
  // Checked before the lock is taken, so a faulty entry never touches the file.
  if (error = TermEntryFault(entry); !error.isEmpty()) return false;
  return Change([&](QList<TermEntry>& entries) { entries = MergeTerms(entries, {entry}); }, error);
}

bool UserTerms::Remove(const QString& english, QString& error) {
  const QString key = TermKey(english);
  return Change([&](QList<TermEntry>& entries) {
    // Takes out every entry with that key; with none, the file is still rewritten and changed
    // emitted.
    entries.removeIf([&](const TermEntry& e) { return TermKey(e.english) == key; });
  }, error);
}

bool UserTerms::Replace(const QString& english, const TermEntry& entry, QString& error) {
  if (error = TermEntryFault(entry); !error.isEmpty()) return false;
  const QString key = TermKey(english);
  const QString newKey = TermKey(entry.english);
  return Change([&](QList<TermEntry>& entries) {
    // The entry keeps its place; another one the new term names gives way.
    entries.removeIf([&](const TermEntry& e) {
      const QString k = TermKey(e.english);
      return k == newKey && k != key;
    });
    bool found = false;
    for (TermEntry& e : entries)
      if (TermKey(e.english) == key) {
        e = {entry.english.trimmed(), entry.russian.trimmed(), entry.note.trimmed()};
        found = true;
      }
    if (!found) entries = MergeTerms(entries, {entry});
  }, error);
}

bool UserTerms::Merge(const QList<TermEntry>& added, int& count, int& replaced, QString& error) {
  return Change([&](QList<TermEntry>& entries) {
    const qsizetype before = entries.size();
    entries = MergeTerms(entries, added, &replaced);
    // The growth in entries: going from 10 to 12 gives 2, while MergeTerms sets replaced.
    count = int(entries.size() - before);
  }, error);
}
