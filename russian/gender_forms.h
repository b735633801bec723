#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "russian/russian_text.h"

class SpellEngine;

// Russian words that agree with the monster's sex, and their forms in the
// other gender: the third-person pronouns (a closed table), verbs in the past
// tense, short and full adjectives and participles (rules of endings of our
// own). Every form made by a rule is one the dictionary accepts and knows as
// a form of the same word (Hunspell's stems); without a loaded dictionary
// only the pronouns are known.

enum class Sex { Male, Female };
inline Sex OtherSex(Sex s) { return s == Sex::Male ? Sex::Female : Sex::Male; }

struct OtherForm {
  QString form;       // in small letters
  bool sure = false;  // false where the rule guesses (a pronoun of two readings)
};

// The third-person singular pronoun folded (FoldedYo) of sex, in the other
// sex's form, or none. previousFolded is the word before it: a preposition
// tells which case "ней" is in. "себя" and "свой" are no such pronouns.
std::optional<OtherForm> PronounInOtherSex(QStringView folded, QStringView previousFolded, Sex sex);
// The subject pronoun of sex: "он" or "она".
bool IsSubjectPronoun(QStringView folded, Sex sex);
// A pronoun of PronounInOtherSex that refers to a person or a thing of sex
// alike ("его" may be a sword's), unlike "он"/"она" as subject.
bool IsPersonalPronoun(QStringView folded, Sex sex);

// word (small letters) as a verb in the past tense of sex, put in the other
// sex's form ("утащил" -> "утащила", "шла" -> "шёл", "нёсся" -> "неслась"),
// or none when word is no such verb or no form of it is proven.
std::optional<QString> PastTenseInOtherSex(SpellEngine& engine, const QString& word, Sex sex);
// word as a short adjective or participle of sex ("готов" -> "готова",
// "способна" -> "способен", "ранен" -> "ранена").
std::optional<QString> ShortAdjectiveInOtherSex(SpellEngine& engine, const QString& word, Sex sex);
// word as a full adjective or participle in the nominative singular of sex
// ("сильный" -> "сильная", "синяя" -> "синий").
std::optional<QString> FullAdjectiveInOtherSex(SpellEngine& engine, const QString& word, Sex sex);

// A word of a sentence that agrees with the subject pronoun.
struct AgreeingWord {
  enum Kind { Verb, ShortAdjective, Adjective };
  int token = 0;      // in the tokens handed in
  Kind kind = Verb;
  QString form;       // in the other sex, small letters
  bool sure = false;  // the subject is the pronoun of its own clause
};

// In the tokens of one sentence, the words of wordSex that agree with the
// subject pronoun of subjectSex: verbs in the past tense, short adjectives
// and full adjectives standing alone after it, in the pronoun's clause with
// no noun that could be their subject in between. Clauses are parted by
// , ; : ( ) and dashes; a clause of "который", "что", "где" has a subject of
// its own. With carry (a proposal), a clause with no subject of its own
// after one whose subject was the pronoun gives its words too, not sure;
// carried says whether the last clause's subject was the pronoun, in and out.
// Speech in quotes is left out. Nothing without a loaded dictionary.
QList<AgreeingWord> AgreeingWords(SpellEngine* engine, const QList<RussianToken>& tokens, Sex subjectSex, Sex wordSex,
                                  bool carry, bool& carried);
