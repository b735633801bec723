#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <optional>

class SpellEngine;
class TermGlossary;
struct GlossaryMatch;
struct TermsData;

// Quality checks of the Russian descriptions: each translated text against
// its English text for the faults translators make (a Latin letter inside a
// Russian word, a lost paragraph, a number or a name left out, a double
// space), and the work as a whole for one word spelt two ways.
//
// Everything here is a pure function of the texts handed in: nothing reads
// the monster table or a widget, so the editor's panel, kmd and the tests
// share one set of rules. A place is given in characters (UTF-16 units) of
// the Russian text exactly as handed in: a stored text's CR LF line break is
// two of them.

// The checks, in the order findings of one page are listed. The ids
// (CheckName) are stable: kmd's --only and --skip and the skip list's file
// use them.
enum class CheckId {
  MixedScript,    // mixed-script: a word mixing Cyrillic and Latin letters
  LatinWords,     // latin-words: English words left in the Russian text
  Untranslated,   // untranslated: the Russian text equals its English one
  Numbers,        // numbers: numbers of one text missing from the other
  EndPunctuation, // end-punctuation: the English's closing . ! ? lost
  EdgeSpace,      // edge-space: leading or trailing white space the English lacks
  DoubleSpace,    // double-space: two or more spaces inside the text
  Paragraphs,     // paragraphs: another number of paragraphs than the English
  Brackets,       // brackets: unbalanced ( ) [ ] « » or straight quotes
  RepeatedWord,   // repeated-word: "в в", unless the English repeats a word too
  Names,          // names: a monster the English names missing from the Russian
  Length,         // length: far shorter or longer than the English
  YoConsistency,  // yo-consistency: a word with ё in one place and е in another
  CodePage,       // code-page: characters the translation file cannot hold
  Terms,          // terms: a term of the translator's glossary without its Russian term
  Gender,         // gender: a pronoun or verb of the other sex than the English's
  NumberAgreement,  // number-agreement: a noun in the wrong form after a numeral
};
inline constexpr int CheckCount = 17;

// "mixed-script" and the like.
QString CheckName(CheckId id);
// The check of name, or none.
std::optional<CheckId> CheckFromName(QStringView name);
// A short Russian title, for counts per check ("Смешение алфавитов").
QString CheckTitle(CheckId id);

// A set of checks.
class CheckSet {
 public:
  constexpr CheckSet() = default;
  static constexpr CheckSet All() { return CheckSet((1u << CheckCount) - 1); }
  constexpr bool Has(CheckId id) const { return bits_ & Bit(id); }
  constexpr CheckSet With(CheckId id) const { return CheckSet(bits_ | Bit(id)); }
  constexpr CheckSet Without(CheckId id) const { return CheckSet(bits_ & ~Bit(id)); }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  friend constexpr bool operator==(CheckSet, CheckSet) = default;

 private:
  constexpr explicit CheckSet(quint32 bits) : bits_(bits) {}
  static constexpr quint32 Bit(CheckId id) { return 1u << int(id); }
  quint32 bits_ = 0;
};

// Which text of a monster (or the author's note) a finding is about.
enum class Page { Male, Female, Note };
// "male", "female", "note".
QString PageName(Page page);
std::optional<Page> PageFromName(QStringView name);

struct Finding {
  int monster = -1;  // 0..MonsterCount - 1; -1 for the note
  Page page = Page::Male;
  CheckId check = CheckId::MixedScript;
  QString message;   // in Russian, one sentence without a final full stop
  // The place in the Russian text. A length of 0 marks a finding about the
  // text as a whole (a lost paragraph, a number missing): the place is then
  // where the cursor goes, the start of the text.
  qsizetype start = 0;
  qsizetype length = 0;
  friend bool operator==(const Finding&, const Finding&) = default;
};

// The work as the checks see it: for each monster its names and its four
// descriptions, and the author's note. Which Russian texts go in (accepted,
// typed, saved) is the caller's choice.
struct MonsterTexts {
  QString englishName;
  QString russianName;
  QString englishMale;
  QString russianMale;
  QString englishFemale;
  QString russianFemale;
};

struct WorkTexts {
  QString note;
  QList<MonsterTexts> monsters;  // by index; MonsterCount of them in a real work
};

// The bounds of the length check: a Russian text is flagged when its length
// over its English text's is below LengthRatioLow or above LengthRatioHigh,
// for English texts of at least LengthMinEnglish characters (a short text's
// translation varies too much to judge). Set from sound translations of the
// sample descriptions, whose ratios lie between 0.88 and 1.15, with room
// for a terser or a wordier translator on either side.
inline constexpr double LengthRatioLow = 0.5;
inline constexpr double LengthRatioHigh = 2.0;
inline constexpr int LengthMinEnglish = 60;

// What the checks of one page need beyond its own texts: the names of all
// monsters (the glossary the names check uses) and, when one is given and
// loaded, the spelling engine for the case forms of the names. Made once
// per work (the names never change); not for two threads at once, since the
// engine caches.
class CheckContext {
 public:
  // engine may be null or off: names are then matched by their stems alone.
  explicit CheckContext(const QList<MonsterTexts>& monsters, SpellEngine* engine = nullptr);
  ~CheckContext();
  CheckContext(const CheckContext&) = delete;
  CheckContext& operator=(const CheckContext&) = delete;

  struct Names;
  const Names& NameData() const { return *names_; }
  SpellEngine* Engine() const { return engine_; }
  // The translator's glossary the terms check uses (none at first).
  void SetTerms(const TermGlossary& terms);
  const TermsData* TermData() const { return terms_.get(); }
  // The monster names english mentions (the glossary of names).
  QList<GlossaryMatch> NameMatches(QStringView english) const;
  // The number-agreement check's verdicts on the nouns it has met, kept for
  // the context's life: a work repeats its nouns, and each verdict asks the
  // dictionary a dozen times.
  struct NounVerdicts;
  NounVerdicts& Verdicts() const { return *verdicts_; }

 private:
  std::unique_ptr<Names> names_;
  std::unique_ptr<TermsData> terms_;
  SpellEngine* engine_;
  std::unique_ptr<NounVerdicts> verdicts_;
};

// The findings of one page, in order of check, then of place. monster is the
// record's index (it keeps the page's own name out of the names check; -1
// for the note). Every check but yo-consistency, which needs the whole work.
// An empty Russian text has no findings; the checks against the English are
// left out where the English is empty (the note has none).
QList<Finding> CheckPage(const CheckContext& context, int monster, Page page, QStringView english,
                         QStringView russian, CheckSet which = CheckSet::All());

// yo-consistency over the work: every place where a word is spelt the less
// usual way of the two (with е where other places have ё, or the other way
// round; with е on a tie). A few words that are two words with and without
// ё (все/всё, небо/нёбо) are left alone.
QList<Finding> CheckYo(const WorkTexts& work);

// Every finding of the work: the note, then the monsters by index, male page
// first; FixedMonster, whose description the game handles by itself, is
// left out. yo-consistency findings stand with their page's.
QList<Finding> CheckWork(const CheckContext& context, const WorkTexts& work, CheckSet which = CheckSet::All());

// The letters of text that the mixed-script check finds, one span each
// (the fewer script's letters of each mixed word), for a live mark.
struct LetterSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  friend bool operator==(const LetterSpan&, const LetterSpan&) = default;
};
QList<LetterSpan> MixedScriptLetters(QStringView text);
