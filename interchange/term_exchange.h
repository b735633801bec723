#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "spell/terms.h"

class QIODevice;

// The translator's glossary in and out of the files other tools read and
// write: TBX (ISO 30042) in the TBX-Basic layout translation tools write,
//
//   <martif type="TBX-Basic" xml:lang="en">
//     <text><body>
//       <termEntry id="t1">
//         <note>гильдия охотников</note>
//         <langSet xml:lang="en"><tig><term>Trapper</term></tig></langSet>
//         <langSet xml:lang="ru"><tig><term>Зверобой</term></tig></langSet>
//       </termEntry>
//   ...
//
// (read also in the later layout: a <tbx> root, conceptEntry, langSec,
// termSec; a note or, without one, a definition anywhere in the entry), and
// CSV in: two or three columns (English, Russian, note), parted by commas,
// semicolons or tabs, a first row without Russian taken as a header.
//
// A file is read into a value. It is refused whole, with the line, when it
// is not well-formed, declares or uses entities, nests deeper than
// TbxMaxDepth, is larger than TermImportMaxBytes, or holds no Russian term;
// an entry that lacks one of the two languages or fails TermEntryFault is
// left out with a warning naming its line, as is a repeat of an earlier
// entry's term.

inline constexpr qint64 TermImportMaxBytes = 8 << 20;
inline constexpr int TbxMaxDepth = 24;

struct TermImport {
  QList<TermEntry> entries;
  QStringList warnings;  // "строка 12: ..."
  QString error;         // not empty: nothing taken
};

TermImport ReadTbx(QIODevice& device);
TermImport ReadTermCsv(QIODevice& device);
// TBX or CSV, told by the content (a TBX starts with '<'); only a regular
// file is opened, and its size is looked at before it is read.
TermImport ReadTermImport(const QString& path);

// entries as TBX-Basic, UTF-8.
QByteArray TbxBytes(const QList<TermEntry>& entries);
// Writes TbxBytes(entries) to path atomically; the reason in Russian when
// that fails, else an empty string.
QString WriteTbx(const QString& path, const QList<TermEntry>& entries);
