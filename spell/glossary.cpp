/*
 * Finds glossary names in a text. The constructor keeps the usable entries and indexes them by the
 * case-folded first word of their English name, longest name first. Matches looks each word of the
 * text up in that index and takes the longest name that fits there. It then lets longer candidates
 * claim their span before shorter ones.
 */
#include "spell/glossary.h"

#include <QHash>
#include <algorithm>

#include "data/work_model.h"
#include "platform/code_page.h"

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// The length of the run of word characters at i.
qsizetype WordEnd(QStringView text, qsizetype i) {
  while (i < text.size() && IsWordChar(text[i])) ++i;
  return i;
}

}  // namespace

Glossary::Glossary(const QList<GlossaryEntry>& entries) {
  for (const GlossaryEntry& e : entries) {
    const QString english = e.english.trimmed();
    // A name must start with a word character, because Matches looks names up only at word starts.
    if (english.isEmpty() || e.russian.trimmed().isEmpty() || !IsWordChar(english.front())) continue;
    entries_.append({english, e.russian.trimmed()});
  }
  for (int i = 0; i < entries_.size(); ++i) {
    const QString& name = entries_[i].english;
    byFirstWord_[name.left(WordEnd(name, 0)).toCaseFolded()].append(i);
  }
  // The sort is stable, so names of equal length keep the order of the entries.
  for (QList<int>& list : byFirstWord_)
    std::stable_sort(list.begin(), list.end(),
                     [this](int a, int b) { return entries_[a].english.size() > entries_[b].english.size(); });
}

Glossary Glossary::FromMonsters(const WorkModel& work) {
  QList<GlossaryEntry> entries;
  for (const MonsterRecord& monster : work.Monsters)
    entries.append({AnsiToUnicode(monster.Name_Eng), AnsiToUnicode(monster.Name_Rus)});
  return Glossary(entries);
}

QList<GlossaryMatch> Glossary::Matches(QStringView text) const {
  // Every name that matches at a word's start (the longest at each start);
  // then the longest of all claim their place first.
  QList<GlossaryMatch> candidates;
  for (qsizetype i = 0; i < text.size();) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    const qsizetype end = WordEnd(text, i);
    const auto it = byFirstWord_.constFind(text.mid(i, end - i).toString().toCaseFolded());
    if (it != byFirstWord_.constEnd()) {
      for (int entry : *it) {
        const QString& name = entries_[entry].english;
        const qsizetype after = i + name.size();
        // The name must fit inside the text. A letter or digit right after it rules it out only
        // when the name itself ends in one.
        if (after > text.size() || (after < text.size() && IsWordChar(text[after]) && IsWordChar(name.back())))
          continue;
        if (text.mid(i, name.size()).compare(name, Qt::CaseInsensitive) != 0) continue;
        candidates.append({i, name.size(), entry});
        break;
      }
    }
    // Scanning resumes after the first word, not after the match, so in "a hill giant rat" the
    // name "giant rat" at 7 is still a candidate. It then loses to "hill giant" (2, 10), which
    // overlaps it.
    i = end;
  }
  QList<int> order(candidates.size());
  for (int k = 0; k < order.size(); ++k) order[k] = k;
  // Candidates are in text order and the sort is stable, so of two equal lengths the earlier one
  // claims its span first.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return candidates[a].length > candidates[b].length; });
  QList<GlossaryMatch> chosen;
  for (int k : order) {
    const GlossaryMatch& c = candidates[k];
    const bool overlaps = std::any_of(chosen.cbegin(), chosen.cend(), [&](const GlossaryMatch& m) {
      return c.start < m.start + m.length && m.start < c.start + c.length;
    });
    if (!overlaps) chosen.append(c);
  }
  std::sort(chosen.begin(), chosen.end(), [](const GlossaryMatch& a, const GlossaryMatch& b) { return a.start < b.start; });
  return chosen;
}
