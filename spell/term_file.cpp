/*
 * Reads, writes and merges the per-game glossary file described in term_file.h. WriteTermFile
 * checks the entries with EntriesFault, builds the text with TermFileBytes, checks its size,
 * creates the folder and hands the bytes to WriteFileAtomically. ReadTermFile reads at most one
 * byte over the size limit, decodes strict UTF-8, then checks the header line and each line's
 * fields and key, and empties entries on any failure. TermFilePath names the file by a hash of the
 * game folder's path, and MergeTerms matches entries by TermKey.
 */
#include "spell/term_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

// Compared exactly with the first line once a trailing CR is removed, so a file with any other
// version number is refused.
const QByteArray Header = QByteArrayLiteral("kmd-terms 1");

// Why entries cannot be written as they are, or an empty string.
QString EntriesFault(const QList<TermEntry>& entries) {
  // These checks match what ReadTermFile demands of each line: TermEntryFault judges the trimmed
  // fields, and TermFileBytes writes trimmed fields.
  if (entries.size() > TermsMaxEntries) return QStringLiteral("в глоссарии больше %1 терминов").arg(TermsMaxEntries);
  QSet<QString> keys;
  for (const TermEntry& e : entries) {
    if (const QString fault = TermEntryFault(e); !fault.isEmpty())
      return QStringLiteral("«%1»: %2").arg(e.english, fault);
    const QString key = TermKey(e.english);
    // Keys compare stems, so "Trappers" after "trapper" is reported as a repeat.
    if (keys.contains(key)) return QStringLiteral("термин «%1» повторяется").arg(e.english);
    keys.insert(key);
  }
  return QString();
}

}  // namespace

QString TermFilePath(const QString& dataFolder, const QString& gameFolder) {
  const QFileInfo game(gameFolder);
  // canonicalFilePath is empty for a folder that does not exist; the absolute path then keeps the
  // name stable.
  const QString path = game.canonicalFilePath().isEmpty() ? game.absoluteFilePath() : game.canonicalFilePath();
  // SHA-1 of the path's UTF-8, as hex, first 16 characters, giving "terms-" plus 16 hex digits
  // plus ".txt".
  const QByteArray key = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir(dataFolder).filePath(QStringLiteral("terms-") + QString::fromLatin1(key) + QStringLiteral(".txt"));
}

QString EditorDataFolder() {
  // The editor's AppLocalDataLocation: the generic data folder with the
  // program's name under it.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/monster-editor");
}

QByteArray TermFileBytes(const QList<TermEntry>& entries) {
  QByteArray bytes = Header + '\n';
  for (const TermEntry& e : entries) {
    bytes += e.english.trimmed().toUtf8() + '\t' + e.russian.trimmed().toUtf8();
    // A blank note is left out together with its tab, giving a two-field line that the reader
    // accepts.
    if (!e.note.trimmed().isEmpty()) bytes += '\t' + e.note.trimmed().toUtf8();
    bytes += '\n';
  }
  return bytes;
}

bool ReadTermFile(QIODevice& device, QList<TermEntry>& entries, QString& error) {
  entries.clear();
  // A device of known size is read at its size: read() makes room for all
  // it is asked for first.
  const qint64 want = device.isSequential() ? TermFileMaxBytes + 1
                                            : qBound<qint64>(0, device.size() - device.pos(), TermFileMaxBytes) + 1;
  const QByteArray bytes = device.read(want);
  const auto fail = [&](const QString& why) {
    entries.clear();
    error = why;
    return false;
  };
  // The message's 4 MiB is TermFileMaxBytes, 4 << 20.
  if (bytes.size() > TermFileMaxBytes) return fail(QStringLiteral("файл больше 4 МиБ"));
  // A stateless decoder keeps nothing for a later call, so hasError covers the whole buffer in
  // this single decode.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError() || bytes.startsWith("\xEF\xBB\xBF")) return fail(QStringLiteral("не текст UTF-8"));
  // A trailing LF leaves one empty last piece, which is dropped. Only one is dropped, so a second
  // empty line fails the field count. An empty file ends up with no lines and fails the header
  // check.
  QStringList lines = text.split(u'\n');
  if (lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  if (lines.isEmpty() || lines[0] != QLatin1String(Header)) return fail(QStringLiteral("не глоссарий этой версии"));
  // Every line after the header is one entry.
  if (lines.size() - 1 > TermsMaxEntries) return fail(QStringLiteral("больше %1 терминов").arg(TermsMaxEntries));
  QSet<QString> keys;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const QString where = QStringLiteral("строка %1: ").arg(n + 1);
    const QStringList fields = lines[n].split(u'\t');
    if (fields.size() < 2 || fields.size() > 3)
      return fail(where + QStringLiteral("нужно два или три поля через табуляцию"));
    const TermEntry e{fields[0], fields[1], fields.value(2)};
    if (const QString fault = TermEntryFault(e); !fault.isEmpty()) return fail(where + fault);
    // Fields must be stored already trimmed, and a third field, when present, must not be empty:
    // "a\tb\t" fails here. TermFileBytes never writes either form.
    if (e.english != e.english.trimmed() || e.russian != e.russian.trimmed() || e.note != e.note.trimmed() ||
        (fields.size() == 3 && e.note.isEmpty()))
      return fail(where + QStringLiteral("пробел на краю поля или пустое примечание"));
    const QString key = TermKey(e.english);
    if (keys.contains(key)) return fail(where + QStringLiteral("термин «%1» повторяется").arg(e.english));
    keys.insert(key);
    entries.append(e);
  }
  return true;
}

bool ReadTermFile(const QString& path, QList<TermEntry>& entries, QString& error) {
  entries.clear();
  // A missing path is an empty glossary. A dangling symbolic link is not counted as missing: it
  // goes on to the open, which refuses it.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
  QFile file;
  if (!OpenRegularFileForReading(file, path)) {
    error = QFileInfo(path).isFile() ? QStringLiteral("файл не открывается") : QStringLiteral("это не обычный файл");
    return false;
  }
  return ReadTermFile(file, entries, error);
}

bool WriteTermFile(const QString& path, const QList<TermEntry>& entries, QString& error) {
  // error is set to the fault, or to empty when there is none.
  if (error = EntriesFault(entries); !error.isEmpty()) return false;
  const QByteArray bytes = TermFileBytes(entries);
  // The entry limit alone does not bound the size: 20000 entries with long notes can go past 4
  // MiB.
  if (bytes.size() > TermFileMaxBytes) {
    error = QStringLiteral("глоссарий не может быть больше 4 МиБ");
    return false;
  }
  // mkpath also succeeds when the folder already exists.
  if (const QString folder = QFileInfo(path).absolutePath(); !QDir().mkpath(folder)) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  // WriteFileAtomically is used here as returning an error text, empty on success.
  error = WriteFileAtomically(path, bytes);
  return error.isEmpty();
}

QList<TermEntry> MergeTerms(const QList<TermEntry>& entries, const QList<TermEntry>& added, int* replaced) {
  QList<TermEntry> merged = entries;
  QHash<QString, qsizetype> at;
  // at maps each key to the index of its entry in merged.
  for (qsizetype i = 0; i < merged.size(); ++i) at.insert(TermKey(merged[i].english), i);
  int count = 0;
  for (const TermEntry& e : added) {
    const QString key = TermKey(e.english);
    if (const auto it = at.constFind(key); it != at.constEnd()) {
      // Only a replacement that changes the entry is counted, so importing the same entries again
      // reports 0.
      if (merged[*it] != e) ++count;
      merged[*it] = e;
    } else {
      // The new index is recorded, so a later added entry of the same key replaces this one.
      at.insert(key, merged.size());
      merged.append(e);
    }
  }
  if (replaced) *replaced = count;
  return merged;
}
