#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class WorkModel;

class Hunspell;
class QStringDecoder;
class QStringEncoder;

// Russian spelling over Hunspell and a dictionary of the system's, the
// user's own word list and the words known for the session.
//
// Until a dictionary is loaded the engine is off: every word is right and
// there are no suggestions. Results are cached per word, so a text checked
// again costs a hash look-up per word. Not for use from two threads at once;
// it may be loaded in one thread and then used in another.
class SpellEngine {
 public:
  static constexpr int MaxSuggestions = 7;

  SpellEngine();
  ~SpellEngine();

  // The folders a dictionary is looked for in, in order: each of DICPATH's
  // (separated as PATH is), then "hunspell", "myspell" and "myspell/dicts"
  // in every data folder of the system.
  static QStringList DictionaryFolders();
  // Loads language's .aff and .dic from the first folder holding both.
  // False when none does or the dictionary cannot be used; the engine stays off.
  bool LoadDictionary(const QString& language = QStringLiteral("ru_RU"));
  bool LoadDictionary(const QString& affPath, const QString& dicPath);
  bool IsOn() const { return hunspell_ != nullptr; }
  // The .dic file in use, or empty.
  QString DictionaryPath() const { return dicPath_; }
  // Why the last load failed (in Russian), or empty.
  QString Problem() const { return problem_; }

  // The checked words of each of texts become right for the session (the
  // names of the game's monsters, which no dictionary has), in every case
  // form: a word the dictionary lacks takes the affix rules of a dictionary
  // word of the same ending (a small table of Russian endings: "гоблин"
  // declines as "слон", "кикимора" as "рыба"). A word written with a capital
  // first letter is taken in small letters too, as it stands in a sentence.
  void AddKnownWords(const QStringList& texts);
  // The case forms of name, the singular's six cases and then the
  // plural's, each once, name itself first: its words declined by the same
  // table up to its first noun (the adjectives before it agree with it, the
  // words after it, "короля гоблинов", stay as they are), each form one the
  // dictionary accepts, a word left as it is where none is. Just name when
  // the engine is off.
  QStringList CaseForms(const QString& name);
  // The twelve forms of one word in its dictionary form (a noun in the
  // nominative singular, an adjective in the masculine), in the order of
  // CaseForms, by the same table of endings: empty when no row fits word
  // with a genitive the dictionary accepts; a form the dictionary refuses is
  // an empty string. adjective says which kind of row declined it.
  struct Declined {
    QStringList forms;
    bool adjective = false;
  };
  Declined DeclinedForms(const QString& word);

  // Loads the user's list from path (see word_list.h) and takes its words as
  // right. A damaged list is refused whole: false with error set, and words
  // added later are not written over it while it stays damaged.
  bool LoadPersonalList(const QString& path, QString& error);
  // Takes word as right from now on, in every case form, and adds it to the
  // user's list as it is on disk (AddToWordList), written at once; words
  // found there that another editor added are taken as right too. False with
  // error set when the list cannot be written (the word stays right for the
  // session). The forms come from a model word of the same ending, as the
  // names' do (AddKnownWords); a word in a case form is first taken back to
  // its nominative ("паучиху" -> "паучиха", declined as "муха"). The list
  // keeps the nominative with its model: "паучиха/муха".
  bool AddToPersonalList(const QString& word, QString& error);
  // The words of the user's list, without their models.
  QStringList PersonalWords() const;
  // The nominative of word and the model word it declines by, as
  // AddToPersonalList takes them; an empty model when no row of the ending
  // table fits.
  std::pair<QString, QString> NominativeAndModel(const QString& word) const;

  // Takes word as right for the rest of the session.
  void Ignore(const QString& word);

  bool IsCorrect(const QString& word);
  // Forgets the cached results, keeping their room (for measuring the first
  // check of a text: in use the cache only grows).
  void ForgetResults() {
    const qsizetype room = cache_.capacity();
    cache_.clear();
    cache_.reserve(room);
  }
  // The benchmark's floor: Hunspell's own check of each word, already in the
  // dictionary's encoding, with nothing around it. The number of right words.
  int PlainCheck(const std::vector<std::string>& encodedWords);
  // word in the dictionary's encoding; false when it has no such characters.
  bool Encode(const QString& word, std::string& out);
  // At most MaxSuggestions replacements for word, best first.
  QStringList Suggestions(const QString& word);
  // The dictionary forms word is a case or number form of ("червя" gives
  // "червь"), as the dictionary's affix rules find them; empty when the
  // engine is off or knows no such form. Cached per word like IsCorrect.
  QStringList Stems(const QString& word);

 private:
  void AddWord(const QString& word);
  // A line of the user's list: a word, or a word and its model ("word/model").
  void AddListEntry(const QString& entry);
  // Adds word with the affix rules of example; a plain AddWord when the
  // dictionary lacks example.
  void AddWordLike(const QString& word, const QString& example);
  // The row of the ending table word declines by: the first that fits its
  // ending and whose genitive the dictionary accepts; -1 when none does.
  int DeclensionRow(const QString& word);

  std::unique_ptr<Hunspell> hunspell_;
  std::unique_ptr<QStringEncoder> encoder_;
  std::unique_ptr<QStringDecoder> decoder_;
  bool utf8_ = true;
  QString dicPath_;
  QString problem_;
  QHash<QString, bool> cache_;
  QHash<QString, QStringList> stems_;
  QSet<QString> ignored_;
  QStringList personal_;
  QString personalPath_;
};

// The Russian names of the game's monsters, as the monster table holds them.
QStringList MonsterRussianNames(const WorkModel& work);
