#include "spell/spell_engine.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <tuple>

#include "data/work_model.h"
#include "platform/code_page.h"
#include "spell/text_words.h"
#include "spell/word_list.h"

namespace {

// How a Russian noun or adjective declines, by its last letters: a word of
// the dictionary declined alike (whose affix rules a name takes) and the
// endings of its twelve forms, singular nominative, genitive, dative,
// accusative, instrumental and prepositional, then the plural's, each put in
// place of the last `strip` letters. Hunspell can only copy a word's affix
// rules (add_with_affix) and the system's dictionary holds no morphology for
// generate(), so which model fits which name is this table's; every form it
// makes is offered only when the dictionary then accepts it. Longer endings
// come first; of two rows for one ending the first whose genitive the
// dictionary accepts wins. An adjective's row says so: in a name the words
// are declined up to the first that is not one.
struct Declension {
  const char16_t* ending;
  const char16_t* model;
  int strip;
  const char16_t* forms[12];
  bool adjective = false;
};

const Declension Declensions[] = {
    {u"ец", u"купец", 2, {u"ец", u"ца", u"цу", u"ца", u"цом", u"це", u"цы", u"цов", u"цам", u"цов", u"цами", u"цах"}},
    {u"ия", u"армия", 2, {u"ия", u"ии", u"ии", u"ию", u"ией", u"ии", u"ии", u"ий", u"иям", u"ии", u"иями", u"иях"}},
    {u"ая", u"новая", 2, {u"ая", u"ой", u"ой", u"ую", u"ой", u"ой", u"ые", u"ых", u"ым", u"ых", u"ыми", u"ых"}, true},
    {u"яя", u"синяя", 2, {u"яя", u"ей", u"ей", u"юю", u"ей", u"ей", u"ие", u"их", u"им", u"их", u"ими", u"их"}, true},
    {u"ий", u"гений", 2, {u"ий", u"ия", u"ию", u"ия", u"ием", u"ии", u"ии", u"иев", u"иям", u"иев", u"иями", u"иях"}},
    {u"кий", u"великий", 2, {u"ий", u"ого", u"ому", u"ого", u"им", u"ом", u"ие", u"их", u"им", u"их", u"ими", u"их"}, true},
    {u"ий", u"синий", 2, {u"ий", u"его", u"ему", u"его", u"им", u"ем", u"ие", u"их", u"им", u"их", u"ими", u"их"}, true},
    {u"ый", u"новый", 2, {u"ый", u"ого", u"ому", u"ого", u"ым", u"ом", u"ые", u"ых", u"ым", u"ых", u"ыми", u"ых"}, true},
    {u"ой", u"злой", 2, {u"ой", u"ого", u"ому", u"ого", u"ым", u"ом", u"ые", u"ых", u"ым", u"ых", u"ыми", u"ых"}, true},
    {u"ка", u"собака", 1, {u"а", u"и", u"е", u"у", u"ой", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"га", u"нога", 1, {u"а", u"и", u"е", u"у", u"ой", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"ха", u"муха", 1, {u"а", u"и", u"е", u"у", u"ой", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"ча", u"туча", 1, {u"а", u"и", u"е", u"у", u"ей", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"ша", u"каша", 1, {u"а", u"и", u"е", u"у", u"ей", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"жа", u"лужа", 1, {u"а", u"и", u"е", u"у", u"ей", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"ща", u"роща", 1, {u"а", u"и", u"е", u"у", u"ей", u"е", u"и", u"", u"ам", u"", u"ами", u"ах"}},
    {u"ца", u"птица", 1, {u"а", u"ы", u"е", u"у", u"ей", u"е", u"ы", u"", u"ам", u"", u"ами", u"ах"}},
    {u"а", u"рыба", 1, {u"а", u"ы", u"е", u"у", u"ой", u"е", u"ы", u"", u"ам", u"", u"ами", u"ах"}},
    {u"я", u"буря", 1, {u"я", u"и", u"е", u"ю", u"ей", u"е", u"и", u"ь", u"ям", u"ь", u"ями", u"ях"}},
    {u"о", u"болото", 1, {u"о", u"а", u"у", u"о", u"ом", u"е", u"а", u"", u"ам", u"а", u"ами", u"ах"}},
    {u"е", u"чудовище", 1, {u"е", u"а", u"у", u"е", u"ем", u"е", u"а", u"", u"ам", u"а", u"ами", u"ах"}},
    {u"ь", u"зверь", 1, {u"ь", u"я", u"ю", u"я", u"ем", u"е", u"и", u"ей", u"ям", u"ей", u"ями", u"ях"}},
    {u"ь", u"тень", 1, {u"ь", u"и", u"и", u"ь", u"ью", u"и", u"и", u"ей", u"ям", u"и", u"ями", u"ях"}},
    {u"й", u"герой", 1, {u"й", u"я", u"ю", u"я", u"ем", u"е", u"и", u"ев", u"ям", u"ев", u"ями", u"ях"}},
    {u"к", u"паук", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ов", u"ам", u"ов", u"ами", u"ах"}},
    {u"г", u"враг", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ов", u"ам", u"ов", u"ами", u"ах"}},
    {u"х", u"монах", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ов", u"ам", u"ов", u"ами", u"ах"}},
    {u"ж", u"морж", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ей", u"ам", u"ей", u"ами", u"ах"}},
    {u"ш", u"малыш", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ей", u"ам", u"ей", u"ами", u"ах"}},
    {u"ч", u"врач", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ей", u"ам", u"ей", u"ами", u"ах"}},
    {u"щ", u"плащ", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"и", u"ей", u"ам", u"ей", u"ами", u"ах"}},
    // Any other consonant.
    {u"", u"слон", 0, {u"", u"а", u"у", u"а", u"ом", u"е", u"ы", u"ов", u"ам", u"ов", u"ами", u"ах"}},
};

constexpr int CaseCount = 12;

bool IsCyrillicConsonantEnd(const QString& word) {
  if (word.isEmpty()) return false;
  const QChar last = word.back().toLower();
  return last >= u'а' && last <= u'я' && !QStringView(u"аеёиоуыэюяьй").contains(last);
}

bool Fits(const Declension& d, const QString& lower) {
  const QString ending = QString::fromUtf16(d.ending);
  if (ending.isEmpty()) return IsCyrillicConsonantEnd(lower);
  return lower.size() > ending.size() && lower.endsWith(ending);
}

QString FormOf(const Declension& d, const QString& word, int grammaticalCase) {
  return word.left(word.size() - d.strip) + QString::fromUtf16(d.forms[grammaticalCase]);
}

// "Гоблин": a capital and small letters after it.
bool IsCapitalised(const QString& word) {
  return word.size() > 1 && word.front().isUpper() && word.mid(1) == word.mid(1).toLower();
}

}  // namespace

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
  for (const QString& entry : std::as_const(personal_)) AddListEntry(entry);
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

void SpellEngine::AddWordLike(const QString& word, const QString& example) {
  cache_.remove(word);
  std::string encoded;
  std::string model;
  if (!hunspell_ || !Encode(word, encoded)) return;
  if (Encode(example, model) && hunspell_->spell(model))
    hunspell_->add_with_affix(encoded, model);
  else
    hunspell_->add(encoded);
}

void SpellEngine::AddKnownWords(const QStringList& texts) {
  bool added = false;
  for (const QString& text : texts)
    for (const WordSpan& w : CheckedWords(text)) {
      const QString word = text.mid(w.start, w.length);
      if (IsCorrect(word)) continue;
      // Taken in small letters, the dictionary also takes it capitalised.
      const QString taken = IsCapitalised(word) ? word.toLower() : word;
      const QString lower = word.toLower();
      const Declension* model = nullptr;
      for (const Declension& d : Declensions)
        if (Fits(d, lower)) {
          model = &d;
          break;
        }
      if (model)
        AddWordLike(taken, QString::fromUtf16(model->model));
      else
        AddWord(taken);
      added = true;
    }
  // Forms of the words added may have been looked at before.
  if (added) cache_.clear();
}

int SpellEngine::DeclensionRow(const QString& word) {
  const QString lower = word.toLower();
  for (size_t i = 0; i < std::size(Declensions); ++i)
    if (Fits(Declensions[i], lower) && IsCorrect(FormOf(Declensions[i], word, 1))) return int(i);
  return -1;
}

QStringList SpellEngine::CaseForms(const QString& name) {
  QStringList forms{name};
  if (!hunspell_) return forms;
  // The words declined and their rows: up to the first noun.
  QList<std::pair<WordSpan, int>> declined;
  for (const WordSpan& w : CheckedWords(name)) {
    const int row = DeclensionRow(name.mid(w.start, w.length));
    declined.append({w, row});
    if (row >= 0 && !Declensions[size_t(row)].adjective) break;
  }
  for (int c = 1; c < CaseCount; ++c) {
    QString form = name;
    // From the last word back, so that the places of the others stay put.
    for (auto it = declined.crbegin(); it != declined.crend(); ++it) {
      const auto& [w, row] = *it;
      if (row < 0) continue;
      const QString inCase = FormOf(Declensions[size_t(row)], name.mid(w.start, w.length), c);
      if (IsCorrect(inCase)) form.replace(w.start, w.length, inCase);
    }
    if (!forms.contains(form)) forms += form;
  }
  return forms;
}

SpellEngine::Declined SpellEngine::DeclinedForms(const QString& word) {
  Declined declined;
  if (!hunspell_) return declined;
  const int row = DeclensionRow(word);
  if (row < 0) return declined;
  const Declension& d = Declensions[size_t(row)];
  declined.adjective = d.adjective;
  for (int c = 0; c < CaseCount; ++c) {
    const QString form = FormOf(d, word, c);
    declined.forms += IsCorrect(form) ? form : QString();
  }
  return declined;
}

std::pair<QString, QString> SpellEngine::NominativeAndModel(const QString& word) const {
  // Every reading of the word, as a nominative of a row or as a case form of
  // one, is weighed by how many of its last letters the row accounts for:
  // the letters its ending keeps (a row for any other consonant, that
  // consonant) and the case's ending. A noun's nominative, the form a word
  // is most often added in, counts one letter more. So "паучихой" is the
  // instrumental of "муха" ("хой", three) rather than a nominative of "злой"
  // ("ой", two) or of "герой" ("й" and one); "кельвином" is of "слон" ("ном")
  // rather than of "болото" ("ом"); "кельва" stays a nominative of "рыба".
  // Of equal weights a nominative, then a noun's row, then the table's order.
  const QString lower = word.toLower();
  std::pair<QString, QString> best{word, QString()};
  std::tuple<int, bool, bool> bestRank{-1, false, false};
  const auto weigh = [&](const Declension& d, const QString& nominative, int caseEnding, bool isNominative) {
    const int ending = int(std::char_traits<char16_t>::length(d.ending));
    const int kept = ending == 0 ? 1 : ending - d.strip;
    const int weight = kept + caseEnding + (isNominative && !d.adjective ? 1 : 0);
    const std::tuple rank{weight, isNominative, !d.adjective};
    if (rank > bestRank) {
      best = {nominative, QString::fromUtf16(d.model)};
      bestRank = rank;
    }
  };
  for (const Declension& d : Declensions)
    if (Fits(d, lower)) weigh(d, word, int(std::char_traits<char16_t>::length(d.forms[0])), true);
  for (const Declension& d : Declensions) {
    for (int c = 1; c < CaseCount; ++c) {
      const QString ending = QString::fromUtf16(d.forms[c]);
      if (ending.isEmpty() || lower.size() <= ending.size() + 1 || !lower.endsWith(ending)) continue;
      const QString nominative = word.left(word.size() - ending.size()) + QString::fromUtf16(d.forms[0]);
      if (Fits(d, nominative.toLower())) weigh(d, nominative, int(ending.size()), false);
    }
  }
  return best;
}

void SpellEngine::AddListEntry(const QString& entry) {
  const qsizetype slash = entry.indexOf(u'/');
  if (slash > 0 && slash + 1 < entry.size()) {
    cache_.clear();
    AddWordLike(entry.left(slash), entry.mid(slash + 1));
  } else {
    AddWord(entry);
  }
}

QStringList SpellEngine::PersonalWords() const {
  QStringList words;
  for (const QString& entry : personal_) words += entry.left(entry.indexOf(u'/'));
  return words;
}

bool SpellEngine::LoadPersonalList(const QString& path, QString& error) {
  personalPath_ = path;
  QStringList words;
  const bool read = ReadWordList(path, words, error);
  personal_ = words;
  for (const QString& entry : std::as_const(personal_)) AddListEntry(entry);
  return read;
}

bool SpellEngine::AddToPersonalList(const QString& word, QString& error) {
  if (!IsListableWord(word)) {
    AddWord(word);
    ignored_.insert(word);
    error = QStringLiteral("«%1» не слово").arg(word);
    return false;
  }
  // Taken in small letters, the dictionary also takes it capitalised.
  const QString taken = IsCapitalised(word) ? word.toLower() : word;
  const auto [nominative, model] = NominativeAndModel(taken);
  QString entry = word;
  // Kept with its model only where the dictionary knows the model and then
  // takes the word as it was given: a reading whose forms miss the word
  // itself is a wrong one.
  const auto dictionaryTakes = [this](const QString& w) {
    std::string encoded;
    return Encode(w, encoded) && hunspell_->spell(encoded);
  };
  if (IsOn() && !model.isEmpty() && !word.contains(u'/') && dictionaryTakes(model)) {
    const QString modelled = nominative + u'/' + model;
    AddListEntry(modelled);
    if (dictionaryTakes(taken) && IsListableWord(modelled)) entry = modelled;
  }
  AddWord(word);
  ignored_.insert(word);
  if (personalPath_.isEmpty()) {
    error = QStringLiteral("нет файла личного словаря");
    return false;
  }
  // The list on disk decides, not the one read at start: another editor or
  // a hand edit may have changed it since, and a list damaged at start may
  // have been mended.
  QStringList words;
  if (!AddToWordList(personalPath_, entry, words, error)) return false;
  for (const QString& w : std::as_const(words))
    if (!personal_.contains(w)) AddListEntry(w);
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

QStringList MonsterRussianNames(const WorkModel& work) {
  QStringList names;
  names.reserve(MonsterCount);
  for (const MonsterRecord& monster : work.Monsters) names += AnsiToUnicode(monster.Name_Rus);
  return names;
}
