#pragma once

#include <QList>
#include <QString>

#include "spell/terms.h"

class QIODevice;

// The translator's glossary of one game folder, a file of the user's own in
// the application's data folder. UTF-8 text of our own, a first line naming
// the format, then one entry a line, fields parted by one tab:
//
//   kmd-terms 1
//   Trapper	Зверобой	гильдия охотников на севере
//   Dark elf	Тёмный эльф
//
// the English term, the Russian term and the note (the third field and its
// tab may be left out when there is no note). Lines end with LF (CR LF and
// an unended last line are taken from a hand edit). Every entry passes
// TermEntryFault with its fields as written (no space at either edge); no
// two share a TermKey; at most TermsMaxEntries of them and TermFileMaxBytes
// bytes. Anything else is a damaged glossary, refused whole.

inline constexpr qint64 TermFileMaxBytes = 4 << 20;

// Where the glossary of gameFolder lives in dataFolder: a name made from the
// game folder's canonical path, as the recovery journal's is.
QString TermFilePath(const QString& dataFolder, const QString& gameFolder);
// The editor's data folder as another program of ours (kmd) finds it.
QString EditorDataFolder();

QByteArray TermFileBytes(const QList<TermEntry>& entries);
// Reads a glossary from device. On success true with entries filled (in
// the file's order); otherwise false, error set to why (in Russian, with the
// line) and entries empty.
bool ReadTermFile(QIODevice& device, QList<TermEntry>& entries, QString& error);
// The same from path; a missing file is an empty glossary. Only a regular
// file is opened.
bool ReadTermFile(const QString& path, QList<TermEntry>& entries, QString& error);
// Writes entries to path atomically, creating its folder. False with error
// set when an entry is faulty, two share a key, there are too many, or the
// write fails; the old file then stays as it was.
bool WriteTermFile(const QString& path, const QList<TermEntry>& entries, QString& error);

// entries with each of added put in: an entry of the same TermKey replaced
// in its place, the rest appended in their order. replaced counts the former.
QList<TermEntry> MergeTerms(const QList<TermEntry>& entries, const QList<TermEntry>& added, int* replaced = nullptr);
