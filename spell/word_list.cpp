/*
 * Keeps the user's word list as text, one word per line. ReadWordList(QIODevice&) does all the
 * parsing and checking. The path overload first handles a missing file or one that is not a
 * regular file. WriteWordList builds the bytes, refuses anything over WordListMaxBytes, creates
 * the folder and writes the file atomically. AddToWordList holds a lock file across reading,
 * appending and writing the list, so additions from two editors do not lose each other's words.
 */
#include "spell/word_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

// How long an addition waits for another editor's addition to end; a few
// milliseconds is what one takes.
constexpr int LockWaitMs = 3000;

// Each word gets an LF, so the size is the sum of the UTF-8 lengths plus the word count.
QByteArray ListBytes(const QStringList& words) {
  QByteArray bytes;
  for (const QString& word : words) bytes += word.toUtf8() + '\n';
  return bytes;
}

QString TooBig() { return QStringLiteral("личный словарь не может быть больше 1 МиБ"); }

}  // namespace

QString PersonalWordListPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/words.txt");
}

bool IsListableWord(const QString& word) {
  if (word.isEmpty() || word.size() > WordListMaxWord) return false;
  for (QChar c : word) {
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_NotAssigned ||
        c.category() == QChar::Other_Format)
      return false;
  }
  return true;
}

bool ReadWordList(QIODevice& device, QStringList& words, QString& error) {
  words.clear();
  // One byte past the limit is enough to tell an oversized file apart. A file of exactly
  // WordListMaxBytes is read whole.
  const QByteArray bytes = device.read(WordListMaxBytes + 1);
  auto fail = [&](const QString& why) {
    words.clear();
    error = why;
    return false;
  };
  if (bytes.size() > WordListMaxBytes) return fail(QStringLiteral("файл больше 1 МиБ"));
  // An empty file succeeds with no words and leaves error untouched.
  if (bytes.isEmpty()) return true;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  // A leading UTF-8 byte order mark is refused even though it decodes without error.
  if (decoder.hasError() || bytes.startsWith("\xEF\xBB\xBF")) return fail(QStringLiteral("не текст UTF-8"));
  // A list edited by hand may end its lines with CR LF (a Windows editor)
  // and its last line with nothing at all.
  QStringList lines = text.split(u'\n');
  // Only one trailing empty piece is removed, so in "ёжик\n\n" the second empty line still fails
  // as "not a word".
  if (lines.last().isEmpty()) lines.removeLast();
  QSet<QString> seen;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString word = lines[i];
    // Only a CR right before the LF is removed. A lone CR inside a line stays and makes the word
    // fail IsListableWord as white space.
    if (word.endsWith(u'\r')) word.chop(1);
    const QString line = QStringLiteral("строка %1: ").arg(i + 1);
    if (!IsListableWord(word)) return fail(line + QStringLiteral("не слово"));
    // The repeat check runs after the CR is removed, so "кот\r\nкот\n" counts as a repeat.
    if (seen.contains(word)) return fail(line + QStringLiteral("слово повторяется"));
    seen.insert(word);
    words.append(word);
  }
  return true;
}

bool ReadWordList(const QString& path, QStringList& words, QString& error) {
  words.clear();
  QFile file;
  // A dangling symlink does not exist but is a symlink, so it goes on to the open and fails there
  // instead of reading as an empty list.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
  if (!OpenRegularFileForReading(file, path)) {
    error = QFileInfo(path).isFile() ? QStringLiteral("файл не открывается") : QStringLiteral("это не обычный файл");
    return false;
  }
  return ReadWordList(file, words, error);
}

bool WriteWordList(const QString& path, const QStringList& words, QString& error) {
  const QByteArray bytes = ListBytes(words);
  // Checked before the disk is touched, so a list that is too big leaves the old file as it was.
  if (bytes.size() > WordListMaxBytes) {
    error = TooBig();
    return false;
  }
  if (const QString folder = QFileInfo(path).absolutePath(); !QDir().mkpath(folder)) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  // WriteFileAtomically returns an empty string on success.
  error = WriteFileAtomically(path, bytes);
  return error.isEmpty();
}

bool AddToWordList(const QString& path, const QString& word, QStringList& words, QString& error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return false;
  }
  const QString lockPath = path + QStringLiteral(".lock");
  QLockFile lock(lockPath);
  // The lock is released when lock goes out of scope on any return below.
  if (error = TryLockRegular(lock, lockPath, LockWaitMs); !error.isEmpty()) return false;
  QStringList current;
  // A damaged list is not written over. The reader's reason is wrapped with the path.
  if (!ReadWordList(path, current, error)) {
    error = QStringLiteral("личный словарь %1 повреждён и не перезаписывается (%2)")
                .arg(QDir::toNativeSeparators(path), error);
    return false;
  }
  // A word already in the list causes no write, but words is still set to the list as read.
  if (!current.contains(word)) {
    current.append(word);
    // This is where the 1 MiB refusal reaches an addition.
    if (!WriteWordList(path, current, error)) return false;
  }
  words = current;
  return true;
}
