#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

class SpellEngine;

// The words of a Russian phrase (a monster's name, a term) as the checks
// find their case forms in a text: a word starting with the word's stem
// (without its ending vowels) and at most four letters longer ("гоблин" ->
// "гоблинами"), or one the dictionary gives a stem of the word for ("орёл"
// -> "орла"). Made once per phrase; the engine may be null or off.
class PhraseForms {
 public:
  PhraseForms() = default;
  // Words shorter than minLetters, or not all Cyrillic, are left out.
  PhraseForms(QStringView phrase, SpellEngine* engine, int minLetters = 3);

  bool IsEmpty() const { return words_.isEmpty(); }
  // Whether russian holds a form of every word of the phrase.
  bool AllIn(QStringView russian, SpellEngine* engine) const;

  struct FormWord {
    QString folded;       // lower case, ё as е
    QString base;         // folded without its ending vowels
    QSet<QString> stems;  // the dictionary's stems of folded, and folded itself
  };

 private:
  QList<FormWord> words_;
};
