#include "spell/word_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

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
  const QByteArray bytes = device.read(WordListMaxBytes + 1);
  auto fail = [&](const QString& why) {
    words.clear();
    error = why;
    return false;
  };
  if (bytes.size() > WordListMaxBytes) return fail(QStringLiteral("файл больше 1 МиБ"));
  if (bytes.isEmpty()) return true;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError() || bytes.startsWith("\xEF\xBB\xBF")) return fail(QStringLiteral("не текст UTF-8"));
  if (!text.endsWith(u'\n')) return fail(QStringLiteral("последняя строка не закончена"));
  QSet<QString> seen;
  const QStringList lines = text.left(text.size() - 1).split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& word = lines[i];
    const QString line = QStringLiteral("строка %1: ").arg(i + 1);
    if (!IsListableWord(word)) return fail(line + QStringLiteral("не слово"));
    if (seen.contains(word)) return fail(line + QStringLiteral("слово повторяется"));
    seen.insert(word);
    words.append(word);
  }
  return true;
}

bool ReadWordList(const QString& path, QStringList& words, QString& error) {
  words.clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  return ReadWordList(file, words, error);
}

bool WriteWordList(const QString& path, const QStringList& words, QString& error) {
  QByteArray bytes;
  for (const QString& word : words) bytes += word.toUtf8() + '\n';
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("не создать папку %1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
