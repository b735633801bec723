/*
 * Keeps the findings a user chose to skip and stores them in a text file. Each finding becomes a
 * key of four fields: monster, page, check and the SHA-1 of the Russian text. The keys live in a
 * QSet. Keys() sorts them, so SkipListBytes always writes the same bytes for the same set.
 * ReadSkipList parses the file line by line and refuses the whole file on the first bad line,
 * leaving the list empty. WriteSkipList creates the folder and hands the bytes to
 * WriteFileAtomically, at a path that SkipListPath derives from a hash of the game folder's path.
 */
#include "checks/skip_list.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include "data/monster_table.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

// ReadSkipList compares the first line with this byte for byte. A header ending in CR, from CR LF
// line ends, therefore fails.
const QByteArray Header = QByteArrayLiteral("kmd-skip 1");

// Accepts only 40 lower-case hex digits, which is the shape TextHash produces. A hash in capitals
// is refused, so each key has one spelling on disk.
bool IsHash(const QByteArray& field) {
  return field.size() == 40 &&
         std::all_of(field.begin(), field.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A monster index as written: -1 or 0..MonsterCount - 1, without sign, zeros
// in front or spaces.
bool ParseMonster(const QByteArray& field, int& monster) {
  // -1 is tested first because the digits-only test below would refuse its minus sign.
  if (field == "-1") {
    monster = -1;
    return true;
  }
  // Allows at most three digits, no zero in front and no sign. "012" and "+1" fail here; "415"
  // passes on to the range test.
  if (field.isEmpty() || field.size() > 3 || (field.size() > 1 && field[0] == '0') ||
      !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // toInt cannot fail here, since the field is one to three plain digits.
  monster = field.toInt();
  return monster < MonsterCount;
}

}  // namespace

// Hashes the same four fields that operator== compares, so equal keys land in the same QSet
// bucket.
size_t qHash(const SkipKey& key, size_t seed) {
  return qHashMulti(seed, key.monster, int(key.page), int(key.check), key.textHash);
}

// The result is 40 lower-case hex characters, exactly what IsHash accepts when the file is read
// back.
QByteArray TextHash(QStringView russian) {
  return QCryptographicHash::hash(russian.toUtf8(), QCryptographicHash::Sha1).toHex();
}

SkipKey KeyOf(const Finding& finding, QStringView russian) {
  return {finding.monster, finding.page, finding.check, TextHash(russian)};
}

// The emptiness test skips the SHA-1 that KeyOf would compute when nothing is skipped.
bool SkipList::Skips(const Finding& finding, QStringView russian) const {
  return !keys_.isEmpty() && keys_.contains(KeyOf(finding, russian));
}

bool SkipList::Add(const Finding& finding, QStringView russian) { return Add(KeyOf(finding, russian)); }

// Returns false on a duplicate; ReadSkipList relies on this to refuse a line that appears twice.
bool SkipList::Add(const SkipKey& key) {
  if (keys_.contains(key)) return false;
  keys_.insert(key);
  return true;
}

// QSet iteration order is arbitrary. Sorting gives the file a fixed order: monster first (so -1,
// the note, comes first), then page, then check by enum value rather than by name, then hash.
QList<SkipKey> SkipList::Keys() const {
  QList<SkipKey> keys(keys_.begin(), keys_.end());
  std::sort(keys.begin(), keys.end(), [](const SkipKey& a, const SkipKey& b) {
    return std::tie(a.monster, a.page, a.check, a.textHash) < std::tie(b.monster, b.page, b.check, b.textHash);
  });
  return keys;
}

// canonicalFilePath is empty for a folder that does not exist, so the absolute path is used
// instead. The first 16 hex digits of its SHA-1 then give a name such as "skipped-<16 hex>.txt".
QString SkipListPath(const QString& dataFolder, const QString& gameFolder) {
  const QFileInfo game(gameFolder);
  const QString path = game.canonicalFilePath().isEmpty() ? game.absoluteFilePath() : game.canonicalFilePath();
  const QByteArray key = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QDir(dataFolder).filePath(QStringLiteral("skipped-") + QString::fromLatin1(key) + QStringLiteral(".txt"));
}

// Writes the header, then one LF-ended line per sorted key. An empty list yields the header alone,
// which reads back as an empty list.
QByteArray SkipListBytes(const SkipList& list) {
  QByteArray bytes = Header + '\n';
  for (const SkipKey& k : list.Keys())
    bytes += QByteArray::number(k.monster) + '\t' + PageName(k.page).toLatin1() + '\t' + CheckName(k.check).toLatin1() +
             '\t' + k.textHash + '\n';
  return bytes;
}

// Reading one byte past SkipListMaxBytes lets an oversized file be told apart from one exactly at
// the limit. Every failure path empties the list again through fail.
bool ReadSkipList(QIODevice& device, SkipList& list, QString& error) {
  list = SkipList();
  const QByteArray bytes = device.read(SkipListMaxBytes + 1);
  const auto fail = [&](const QString& why) {
    list = SkipList();
    error = why;
    return false;
  };
  if (bytes.size() > SkipListMaxBytes) return fail(QStringLiteral("файл больше 4 МиБ"));
  // A file cut to nothing (by a system that failed while it was written)
  // holds no skip: an empty list, not a damaged one.
  if (bytes.isEmpty()) return true;
  // The final LF is required. chopped(1) then drops it, so split yields no trailing empty line.
  // For example, "kmd-skip 1\n" becomes the single line "kmd-skip 1", the loop never runs, and the
  // list is empty.
  if (!bytes.endsWith('\n')) return fail(QStringLiteral("последняя строка не закончена"));
  const QList<QByteArray> lines = bytes.chopped(1).split('\n');
  if (lines[0] != Header) return fail(QStringLiteral("не список пропущенных замечаний этой версии"));
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const QString line = QStringLiteral("строка %1: ").arg(n + 1);
    const QList<QByteArray> fields = lines[n].split('\t');
    if (fields.size() != 4) return fail(line + QStringLiteral("нужно четыре поля через табуляцию"));
    SkipKey key;
    // Page and check are parsed early, but failures are reported in field order: monster, page,
    // the note rule, check, hash.
    const std::optional<Page> page = PageFromName(QString::fromLatin1(fields[1]));
    const std::optional<CheckId> check = CheckFromName(QString::fromLatin1(fields[2]));
    if (!ParseMonster(fields[0], key.monster)) return fail(line + QStringLiteral("неверный номер монстра"));
    if (!page) return fail(line + QStringLiteral("неизвестная страница"));
    // The note page and monster -1 must come together. A line "3 note" fails here, and so does "-1
    // male".
    if ((*page == Page::Note) != (key.monster == -1))
      return fail(line + QStringLiteral("номер -1 бывает только у строки «От автора»"));
    if (!check) return fail(line + QStringLiteral("неизвестная проверка"));
    if (!IsHash(fields[3])) return fail(line + QStringLiteral("неверная свёртка текста"));
    key.page = *page;
    key.check = *check;
    key.textHash = fields[3];
    if (!list.Add(key)) return fail(line + QStringLiteral("замечание повторяется"));
  }
  return true;
}

// When the file cannot be opened, a path that does not exist and is no symlink counts as an empty
// list. A dangling or looping symlink, a folder or a FIFO gets the error from OpenFailure instead.
bool ReadSkipList(const QString& path, SkipList& list, QString& error) {
  list = SkipList();
  QFile file;
  if (!OpenRegularFileForReading(file, path)) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    error = OpenFailure(path);
    return false;
  }
  return ReadSkipList(file, list, error);
}

// The bytes are built before the disk is touched. mkpath fails when a plain file stands where the
// folder should be. An empty error from WriteFileAtomically means success.
bool WriteSkipList(const QString& path, const SkipList& list, QString& error) {
  const QByteArray bytes = SkipListBytes(list);
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  error = WriteFileAtomically(path, bytes);
  return error.isEmpty();
}
