#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "similar/similar_texts.h"

class WorkModel;

// The read-only memories of the similar texts: other translation files and
// PO files whose Russian texts are offered beside the work's. They are read
// into values (ReadTranslations, ImportPo), never into the work; what is
// kept in the user's settings is only the list of their paths.

// A memory as read: its texts, or nothing and why it cannot be used (a
// message for the status line). A partly read translation file is used with
// what was read before the fault, and says so in problem.
struct MemoryRead {
  std::optional<TextMemory> memory;  // source: the file's name
  QString problem;                   // empty when the file was read whole
};

// A path ending in ".po" (any case) is read as a PO file, any other as a
// translation file; neither changes the work.
MemoryRead ReadMemory(const WorkModel& work, const QString& path);

// The paths under the settings key similar/memories, in order. Read
// strictly: a value that is not a list of strings gives no path, and an
// empty string or a repeated path in it is dropped.
QStringList StoredMemories();
void StoreMemories(const QStringList& paths);
