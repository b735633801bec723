#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "russian/gender_forms.h"
#include "russian/russian_text.h"

class SpellEngine;

// The description of one sex made from the other's Russian translation,
// following the two English texts.
//
// Sentence by sentence: where the English of both sexes is the same, the
// Russian sentence is kept; where it differs by he/she, him/her, his/her,
// himself/herself, the Russian sentence's pronouns and the words agreeing
// with its subject pronoun are put in the other sex. A change is sure where
// the rule is: the English sentence swapped every pronoun of the monster,
// the Russian sentences stand one for one against the English, and the word
// agrees with the pronoun of its own clause. Everything else is a guess,
// listed for the translator to look at.

struct GenderChange {
  TextSpan word;      // in the Russian text handed in
  QString before;     // the word as written there
  QString after;      // its form in the other sex, in the same letter case
  TextSpan sentence;  // the sentence it stands in
  bool sure = false;
};

// How the English of one sentence (or a whole text) changes between sexes.
enum class EnglishChange {
  Same,           // word for word the same
  Pronouns,       // only he/she and the like, every one of the monster's swapped
  SomePronouns,   // only pronouns, but some of the first sex's left (another person)
  Other,          // other words differ too
};
EnglishChange CompareEnglish(QStringView from, QStringView to, Sex fromSex);

// The changes that make russianFrom, the translation of englishFrom (the
// text of fromSex), a translation of englishTo; in the order of the text.
// engine may be null or off: the pronouns alone are changed then.
QList<GenderChange> ProposeGenderChanges(QStringView englishFrom, QStringView englishTo, QStringView russianFrom,
                                         Sex fromSex, SpellEngine* engine);

// text with the changes made (each change's word still as it was in text).
QString WithChanges(QStringView text, const QList<GenderChange>& changes);
