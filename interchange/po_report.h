#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "data/monster_table.h"
#include "data/work_model.h"

// What reading a PO file gives beside its texts (po_exchange.h has the
// mapping): the issues met, the texts themselves and the review side.

struct PoIssue {
  enum class Kind { Warning, Error };
  Kind kind;
  int line;      // line of the PO file (1-based), 0 when none applies
  QString text;  // Russian, without the file name or line
};

struct PoReport {
  QList<PoIssue> issues;
  bool HasErrors() const;
  bool HasWarnings() const;
  // Every issue, one a line, as "path:line: text" (no line: "path: text").
  QString Lines(const QString& path) const;
};

// The texts a PO file gives: the note and, for each description, the Russian
// text it sets (absent: the PO leaves it alone).
using PoTexts = TranslationTexts;

// The review side of a PO file: for each description whose translation was
// taken, whether its entry is fuzzy; for each monster whose entries carry
// translator comments, those comments as its note (the male entry's first).
struct PoReview {
  std::array<std::array<std::optional<bool>, 2>, MonsterCount> fuzzy;
  std::array<std::optional<QString>, MonsterCount> notes;
};
