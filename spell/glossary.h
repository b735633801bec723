#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

class WorkModel;

// The game's own glossary: each monster's English name with its Russian one,
// found where an English text names a monster.
struct GlossaryEntry {
  QString english;
  QString russian;
};

struct GlossaryMatch {
  qsizetype start = 0;
  qsizetype length = 0;
  int entry = 0;  // index into Glossary::Entries()
  friend bool operator==(const GlossaryMatch&, const GlossaryMatch&) = default;
};

class Glossary {
 public:
  Glossary() = default;
  // Entries with an empty name on either side are left out.
  explicit Glossary(const QList<GlossaryEntry>& entries);
  // From the names of the monster table.
  static Glossary FromMonsters(const WorkModel& work);

  // The names text mentions, in text order, none overlapping another: a
  // name matches as whole words (no letter or digit right before or after),
  // without regard to case; where matches overlap, the longest name wins
  // (the earlier one of equal length).
  QList<GlossaryMatch> Matches(QStringView text) const;

  const QList<GlossaryEntry>& Entries() const { return entries_; }

 private:
  QList<GlossaryEntry> entries_;
  // Entries by the case-folded first word of their English name, longest
  // name first.
  QHash<QString, QList<int>> byFirstWord_;
};
