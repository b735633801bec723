#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "interchange/po_report.h"

// GNU libgettextpo, behind plain values: this file's .cpp is the only one
// that sees the library. The mapping of the table onto entries
// (po_exchange.cpp) works on these values only, which is also what lets the
// fuzz target drive it without the library. The library is not
// thread-safe; these functions may be called from any thread, and they take
// turns.

// One entry of a PO file, its strings as the file holds them (UTF-8 when the
// header says so, with the escapes undone).
struct PoEntry {
  std::optional<QByteArray> msgctxt;  // absent: no msgctxt keyword
  QByteArray msgid;
  QByteArray msgstr;                  // of a plural entry: its first form
  QByteArray comment;                 // extracted comment ("#."), written only
  QByteArray translatorComment;       // translator comment ("# "), lines ending in "\n" as read
  bool hasPlural = false;
  bool fuzzy = false;
  bool obsolete = false;
};

// Reads the PO file named fileName (a file system name) into entries, in file
// order. The library's reports (warnings, errors, with their line) go to
// reports; false after a fatal one, which every syntax error is.
bool ReadPoFile(const QByteArray& fileName, QList<PoEntry>& entries, QList<PoIssue>& reports);

// Writes entries (the first the header) to the file named fileName. False,
// with error set, when the library could not.
bool WritePoFile(const QList<PoEntry>& entries, const QByteArray& fileName, QString& error);

// The value of field in a header's msgstr; absent when it has none.
std::optional<QByteArray> PoHeaderField(const QByteArray& header, const char* field);
