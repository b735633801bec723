#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "spell/glossary.h"

// The translator's own terms: the rest of the game's vocabulary (places,
// races, items, spells) with the Russian word chosen for each, beside the
// game's glossary of monster names (spell/glossary.h), which stays
// automatic. Where a name and a term cover the same words, the name wins.

struct TermEntry {
  QString english;  // one or more words
  QString russian;
  QString note;     // may be empty
  friend bool operator==(const TermEntry&, const TermEntry&) = default;
};

// The limits of one entry, the same for the store, the imports and the
// dialog: an English or Russian term of 1..TermMaxLength characters with a
// letter in it, a note of at most TermNoteMaxLength; no field holds a tab,
// a line break or another control character.
inline constexpr int TermMaxLength = 100;
inline constexpr int TermNoteMaxLength = 1000;
inline constexpr int TermsMaxEntries = 20000;

// Empty when entry may stand in a glossary, else why not (in Russian).
QString TermEntryFault(const TermEntry& entry);

// The key two entries of one glossary may not share: the stems of the
// English words ("Trappers" and "trapper" are one term).
QString TermKey(QStringView english);

// The stem an English word is matched by: case-folded, without a
// possessive ("'s") or the plural ending (-s, -es, -ies as -y, -ves as -f).
// Written here because no library of ours stems English, and only plurals
// and possessives matter for names of things.
QString EnglishStem(QStringView word);

struct TermMatch {
  qsizetype start = 0;
  qsizetype length = 0;
  int entry = 0;  // index into TermGlossary::Entries()
  friend bool operator==(const TermMatch&, const TermMatch&) = default;
};

class TermGlossary {
 public:
  TermGlossary() = default;
  // Entries with a fault (TermEntryFault) are left out, and so is one whose
  // key an earlier entry has.
  explicit TermGlossary(const QList<TermEntry>& entries);

  // The terms text mentions, in text order, none overlapping another or any
  // of names (the monster names found in the same text, which win): a term
  // matches as whole words, without regard to case, each word by its stem
  // (EnglishStem), the words parted by spaces, line breaks or hyphens only;
  // at one place the term of the most words wins.
  QList<TermMatch> Matches(QStringView text, const QList<GlossaryMatch>& names = {}) const;

  const QList<TermEntry>& Entries() const { return entries_; }
  bool IsEmpty() const { return entries_.isEmpty(); }

 private:
  QList<TermEntry> entries_;
  QList<QStringList> stems_;  // per entry, the stems of its English words
  // Entries by the stem of their first word, those of more words first.
  QHash<QString, QList<int>> byFirstStem_;
};

// A Russian word in the nominative plural ("Зверобои", "гоблины") as its
// singular may be written: the candidates its ending allows, for the
// dictionary to judge ("Зверобой", "Зверобоь", ...).
QStringList SingularCandidates(QStringView plural);
// The other plural cases of such a word (genitive, dative, instrumental,
// prepositional: "Зверобоев", "Зверобоям", "Зверобоями", "Зверобоях"), made
// from its ending by a small table of our own; no dictionary proves them,
// so they are offered as guesses only. Empty for an ending the table lacks.
QStringList PluralFormsByEnding(QStringView plural);
