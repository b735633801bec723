#include "spell/spell_engine.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include "data/monster_table.h"
#include "platform/code_page.h"
#include "spell/text_words.h"
#include "spell/word_list.h"

SpellEngine::SpellEngine() = default;
SpellEngine::~SpellEngine() = default;

QStringList SpellEngine::DictionaryFolders() {
  QStringList folders;
  const QString dicPath = qEnvironmentVariable("DICPATH");
  for (const QString& folder : dicPath.split(QDir::listSeparator(), Qt::SkipEmptyParts)) folders += folder;
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    for (const char* sub : {"hunspell", "myspell", "myspell/dicts"}) folders += data + u'/' + QLatin1String(sub);
  return folders;
}

bool SpellEngine::LoadDictionary(const QString& language) {
  for (const QString& folder : DictionaryFolders()) {
    const QString aff = folder + u'/' + language + QStringLiteral(".aff");
    const QString dic = folder + u'/' + language + QStringLiteral(".dic");
    if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile()) return LoadDictionary(aff, dic);
  }
  problem_ = QStringLiteral("словарь %1 не найден").arg(language);
  return false;
}

bool SpellEngine::LoadDictionary(const QString& affPath, const QString& dicPath) {
  hunspell_.reset();
  dicPath_.clear();
  cache_.clear();
  stems_.clear();
  problem_.clear();
  if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile()) {
    problem_ = QStringLiteral("словарь %1 не найден").arg(QDir::toNativeSeparators(dicPath));
    return false;
  }
  auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                             QFile::encodeName(dicPath).constData());
  // Hunspell reads any file without complaint; a dictionary that gave it no
  // encoding or knows no common word is no dictionary.
  const QByteArray encoding = QByteArray(hunspell->get_dic_encoding()).toUpper();
  utf8_ = encoding == "UTF-8" || encoding == "UTF8";
  if (!utf8_) {
    encoder_ = std::make_unique<QStringEncoder>(encoding.constData());
    decoder_ = std::make_unique<QStringDecoder>(encoding.constData());
    if (!encoder_->isValid() || !decoder_->isValid()) {
      problem_ = QStringLiteral("кодировка словаря %1 не поддерживается").arg(QString::fromLatin1(encoding));
      return false;
    }
  }
  hunspell_ = std::move(hunspell);
  dicPath_ = dicPath;
  std::string probe;
  if (!Encode(QStringLiteral("и"), probe) || !hunspell_->spell(probe)) {
    hunspell_.reset();
    dicPath_.clear();
    problem_ = QStringLiteral("словарь %1 не годится").arg(QDir::toNativeSeparators(dicPath));
    return false;
  }
  for (const QString& word : std::as_const(personal_)) AddWord(word);
  return true;
}

bool SpellEngine::Encode(const QString& word, std::string& out) {
  if (utf8_) {
    // Straight into the string: a UTF-16 unit gives at most three bytes.
    out.resize(size_t(word.size()) * 3);
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* end = utf8.appendToBuffer(out.data(), word);
    out.resize(size_t(end - out.data()));
    return true;
  }
  const QByteArray bytes = encoder_->encode(word);
  const bool ok = !encoder_->hasError();
  encoder_->resetState();
  out = bytes.toStdString();
  return ok;
}

void SpellEngine::AddWord(const QString& word) {
  cache_.remove(word);
  std::string encoded;
  if (hunspell_ && Encode(word, encoded)) hunspell_->add(encoded);
}

void SpellEngine::AddKnownWords(const QStringList& texts) {
  for (const QString& text : texts)
    for (const WordSpan& w : CheckedWords(text)) {
      const QString word = text.mid(w.start, w.length);
      if (!IsCorrect(word)) AddWord(word);
    }
}

bool SpellEngine::LoadPersonalList(const QString& path, QString& error) {
  personalPath_ = path;
  QStringList words;
  const bool read = ReadWordList(path, words, error);
  personal_ = words;
  for (const QString& word : std::as_const(personal_)) AddWord(word);
  return read;
}

bool SpellEngine::AddToPersonalList(const QString& word, QString& error) {
  AddWord(word);
  ignored_.insert(word);
  if (!IsListableWord(word)) {
    error = QStringLiteral("«%1» не слово").arg(word);
    return false;
  }
  if (personalPath_.isEmpty()) {
    error = QStringLiteral("нет файла личного словаря");
    return false;
  }
  // The list on disk decides, not the one read at start: another editor or
  // a hand edit may have changed it since, and a list damaged at start may
  // have been mended.
  QStringList words;
  if (!AddToWordList(personalPath_, word, words, error)) return false;
  for (const QString& w : std::as_const(words))
    if (!personal_.contains(w)) AddWord(w);
  personal_ = words;
  return true;
}

void SpellEngine::Ignore(const QString& word) {
  ignored_.insert(word);
  cache_.remove(word);
}

bool SpellEngine::IsCorrect(const QString& word) {
  if (!hunspell_) return true;
  if (const auto it = cache_.constFind(word); it != cache_.constEnd()) return *it;
  thread_local std::string encoded;
  const bool right = (!ignored_.isEmpty() && ignored_.contains(word)) || (Encode(word, encoded) && hunspell_->spell(encoded));
  cache_.emplace(word, right);
  return right;
}

int SpellEngine::PlainCheck(const std::vector<std::string>& encodedWords) {
  int right = 0;
  if (hunspell_)
    for (const std::string& w : encodedWords) right += hunspell_->spell(w) ? 1 : 0;
  return right;
}

QStringList SpellEngine::Suggestions(const QString& word) {
  QStringList result;
  std::string encoded;
  if (!hunspell_ || !Encode(word, encoded)) return result;
  for (const std::string& s : hunspell_->suggest(encoded)) {
    if (result.size() == MaxSuggestions) break;
    const QByteArray bytes = QByteArray::fromStdString(s);
    result += utf8_ ? QString::fromUtf8(bytes) : decoder_->decode(bytes);
    if (!utf8_) decoder_->resetState();
  }
  return result;
}

QStringList SpellEngine::Stems(const QString& word) {
  if (!hunspell_) return {};
  if (const auto it = stems_.constFind(word); it != stems_.constEnd()) return *it;
  QStringList result;
  std::string encoded;
  if (Encode(word, encoded))
    for (const std::string& s : hunspell_->stem(encoded)) {
      const QByteArray bytes = QByteArray::fromStdString(s);
      result += utf8_ ? QString::fromUtf8(bytes) : decoder_->decode(bytes);
      if (!utf8_) decoder_->resetState();
    }
  stems_.emplace(word, result);
  return result;
}

QStringList MonsterRussianNames() {
  QStringList names;
  names.reserve(MonsterCount);
  for (const MonsterRecord& monster : Monsters) names += AnsiToUnicode(monster.Name_Rus);
  return names;
}
