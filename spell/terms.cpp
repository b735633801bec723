/*
 * Matches English glossary terms in text by stems, and derives Russian plural forms from a small
 * table of endings. Tokens splits text into runs of word characters, each with its EnglishStem,
 * and TermKey joins those stems. TermGlossary keeps only valid entries with unique keys and
 * indexes them by first stem, longer terms first, so that Matches can try the longest term at each
 * token and skip the tokens it took. The plural table maps a nominative plural ending to singular
 * candidates and to four other plural case endings.
 */
#include "spell/terms.h"

#include <QSet>
#include <algorithm>

namespace {

// Marks count as word characters, so combining accents stay inside their word.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }
// The ASCII apostrophe and the typographic right single quote.
bool IsApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

struct Token {
  // start and end are offsets into the text, end exclusive.
  qsizetype start;
  qsizetype end;
  QString stem;
};

// Runs of letters, digits and marks, an apostrophe between two letters kept
// inside ("Trapper's").
QList<Token> Tokens(QStringView text) {
  QList<Token> tokens;
  for (qsizetype i = 0; i < text.size();) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    // An apostrophe is taken only after a word character and before a letter: "Trapper's" is one
    // token, while in "dogs' " the apostrophe ends the token.
    while (end < text.size()) {
      if (IsWordChar(text[end]))
        ++end;
      else if (IsApostrophe(text[end]) && end + 1 < text.size() && text[end + 1].isLetter())
        end += 2;
      else
        break;
    }
    tokens.append({i, end, EnglishStem(text.mid(i, end - i))});
    i = end;
  }
  return tokens;
}

// What may part two words of one term in a text: spaces, line breaks, hyphens.
bool IsTermGap(QStringView gap) {
  // Punctuation such as a comma or slash in the gap breaks a term, so "fire, ball" does not match
  // "fire ball".
  if (gap.isEmpty()) return false;
  return std::all_of(gap.begin(), gap.end(), [](QChar c) {
    return c.isSpace() || c == u'-' || c == u'\u2010' || c == u'\u2011' || c == QChar::Nbsp;
  });
}

bool HasLetter(const QString& s) { return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetter(); }); }

bool HasControl(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) {
    // Tabs and line feeds are Other_Control. The line and paragraph separators are tested on their
    // own because they fall in neither control category.
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_NotAssigned || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
  });
}

TermEntry Trimmed(const TermEntry& e) { return {e.english.trimmed(), e.russian.trimmed(), e.note.trimmed()}; }

}  // namespace

QString EnglishStem(QStringView word) {
  // Case folding lets "Trapper" and "TRAPPER" meet, and the typographic apostrophe is turned into
  // the ASCII one before the "'s" test.
  QString s = word.toString().toCaseFolded();
  s.replace(u'\u2019', u'\'');
  if (s.endsWith(QLatin1String("'s"))) s.chop(2);
  const auto ends = [&](const char* tail) { return s.endsWith(QLatin1String(tail)); };
  // Each length guard keeps short words whole. For example "bodies" becomes "body", "wolves"
  // becomes "wolf", "boxes" becomes "box" and "dogs" becomes "dog", while "boss", "status", "axis"
  // and "gas" keep their s.
  if (s.size() > 4 && ends("ies")) {
    s.chop(3);
    s += u'y';
  } else if (s.size() > 4 && ends("ves")) {
    s.chop(3);
    s += u'f';
  } else if (s.size() > 4 && (ends("ses") || ends("xes") || ends("zes") || ends("ches") || ends("shes"))) {
    s.chop(2);
  } else if (s.size() > 3 && ends("s") && !ends("ss") && !ends("us") && !ends("is")) {
    s.chop(1);
  }
  // "knife" and "knives", "mage" and "mages" meet without the final e.
  if (s.size() > 3 && ends("e")) s.chop(1);
  return s;
}

QString TermKey(QStringView english) {
  QStringList stems;
  // Separators and case drop out of the key: "Dark-Elves" and "dark elf" both give "dark elf".
  for (const Token& t : Tokens(english)) stems.append(t.stem);
  return stems.join(u' ');
}

QString TermEntryFault(const TermEntry& raw) {
  // Fields are judged trimmed, so edge spaces alone never make a fault.
  const TermEntry e = Trimmed(raw);
  if (e.english.isEmpty()) return QStringLiteral("нет английского термина");
  if (e.russian.isEmpty()) return QStringLiteral("нет русского термина");
  // Lengths are counted in QString units, that is UTF-16 code units.
  if (e.english.size() > TermMaxLength || e.russian.size() > TermMaxLength)
    return QStringLiteral("термин длиннее %1 знаков").arg(TermMaxLength);
  if (e.note.size() > TermNoteMaxLength) return QStringLiteral("примечание длиннее %1 знаков").arg(TermNoteMaxLength);
  if (HasControl(e.english) || HasControl(e.russian) || HasControl(e.note))
    return QStringLiteral("табуляция, перевод строки или управляющий знак в поле");
  // A term must contain at least one letter: "123" is refused.
  if (!HasLetter(e.english) || !HasLetter(e.russian)) return QStringLiteral("в термине нет букв");
  return QString();
}

TermGlossary::TermGlossary(const QList<TermEntry>& entries) {
  QSet<QString> keys;
  for (const TermEntry& raw : entries) {
    if (!TermEntryFault(raw).isEmpty()) continue;
    const TermEntry e = Trimmed(raw);
    const QList<Token> tokens = Tokens(e.english);
    const QString key = TermKey(e.english);
    // The first entry with a given key wins; later ones are dropped silently.
    if (tokens.isEmpty() || keys.contains(key)) continue;
    keys.insert(key);
    QStringList stems;
    for (const Token& t : tokens) stems.append(t.stem);
    // Indexes point into entries_, not into the argument, because skipped entries shift the
    // positions.
    byFirstStem_[stems.front()].append(int(entries_.size()));
    entries_.append(e);
    stems_.append(stems);
  }
  // Ordering each list by word count, longest first, makes Matches try the longest term first, and
  // the stable sort keeps the input order among terms of equal length.
  for (QList<int>& list : byFirstStem_)
    std::stable_sort(list.begin(), list.end(), [this](int a, int b) { return stems_[a].size() > stems_[b].size(); });
}

QList<TermMatch> TermGlossary::Matches(QStringView text, const QList<GlossaryMatch>& names) const {
  QList<TermMatch> found;
  if (entries_.isEmpty()) return found;
  const QList<Token> tokens = Tokens(text);
  // Half-open ranges overlap when each one starts before the other ends.
  const auto underName = [&](qsizetype start, qsizetype end) {
    return std::any_of(names.begin(), names.end(),
                       [&](const GlossaryMatch& n) { return start < n.start + n.length && n.start < end; });
  };
  for (qsizetype i = 0; i < tokens.size();) {
    const auto it = byFirstStem_.constFind(tokens[i].stem);
    qsizetype taken = 0;
    if (it != byFirstStem_.constEnd()) {
      for (int entry : *it) {
        const QStringList& stems = stems_[entry];
        const qsizetype n = stems.size();
        // A term with more words than the tokens left cannot match here.
        if (i + n > tokens.size()) continue;
        bool same = true;
        for (qsizetype k = 1; k < n && same; ++k) {
          const Token& previous = tokens[i + k - 1];
          // Each later word must share the stem, and the text between it and the previous token
          // must be a term gap.
          same = tokens[i + k].stem == stems[k] &&
                 IsTermGap(text.mid(previous.end, tokens[i + k].start - previous.end));
        }
        if (!same) continue;
        const qsizetype start = tokens[i].start, end = tokens[i + n - 1].end;
        // A term that overlaps a name is passed over, and the next, shorter term at the same token
        // may still match.
        if (underName(start, end)) continue;
        found.append({start, end - start, entry});
        taken = n;
        break;
      }
    }
    // After a match its tokens are skipped, so matches never overlap; otherwise the scan moves on
    // by one token.
    i += taken > 0 ? taken : 1;
  }
  return found;
}

namespace {

// Nominative plural endings, longest first: the singular endings they come
// from and the endings of the genitive, dative, instrumental and
// prepositional plural.
struct PluralRow {
  const char16_t* ending;
  const char16_t* singular[3];
  const char16_t* cases[4];
};
// Rows are tried in order and the first match wins, so "герои" meets "ои" before the bare "и". In
// each row, empty singular slots are nullptr.
constexpr PluralRow PluralRows[] = {
    {u"ои", {u"ой", nullptr, nullptr}, {u"оев", u"оям", u"оями", u"оях"}},      // герои
    {u"еи", {u"ей", nullptr, nullptr}, {u"еев", u"еям", u"еями", u"еях"}},      // музеи
    {u"ки", {u"к", u"ка", nullptr}, {u"ков", u"кам", u"ками", u"ках"}},         // охотники
    {u"ги", {u"г", u"га", nullptr}, {u"гов", u"гам", u"гами", u"гах"}},         // враги
    {u"хи", {u"х", u"ха", nullptr}, {u"хов", u"хам", u"хами", u"хах"}},         // монахи
    {u"жи", {u"ж", u"жа", nullptr}, {u"жей", u"жам", u"жами", u"жах"}},         // ножи
    {u"ши", {u"ш", u"ша", nullptr}, {u"шей", u"шам", u"шами", u"шах"}},         // мыши
    {u"чи", {u"ч", u"ча", nullptr}, {u"чей", u"чам", u"чами", u"чах"}},         // мечи
    {u"щи", {u"щ", u"ща", nullptr}, {u"щей", u"щам", u"щами", u"щах"}},         // плащи
    {u"ы", {u"", u"а", nullptr}, {u"ов", u"ам", u"ами", u"ах"}},                 // гоблины
    {u"и", {u"ь", u"я", u"й"}, {u"ей", u"ям", u"ями", u"ях"}},                   // короли
};

const PluralRow* RowOf(QStringView word) {
  // Words shorter than three characters get no row.
  if (word.size() < 3) return nullptr;
  for (const PluralRow& row : PluralRows)
    if (word.endsWith(QStringView(row.ending), Qt::CaseInsensitive)) return &row;
  return nullptr;
}

// The ending written in the case of the word's last letter.
QString Cased(QStringView word, const char16_t* ending) {
  const QString e = QString::fromUtf16(ending);
  // "ГОБЛИНЫ" gets "ОВ", making "ГОБЛИНОВ"; the case of the stem itself is kept as given.
  return !word.isEmpty() && word.back().isUpper() ? e.toUpper() : e;
}

}  // namespace

QStringList SingularCandidates(QStringView plural) {
  QStringList out;
  const PluralRow* row = RowOf(plural);
  if (!row) return out;
  // "гоблины" matches the "ы" row, leaving the stem "гоблин", which gives "гоблин" and "гоблина".
  const QStringView stem = plural.chopped(QStringView(row->ending).size());
  for (const char16_t* singular : row->singular)
    if (singular) out.append(stem.toString() + Cased(plural, singular));
  return out;
}

QStringList PluralFormsByEnding(QStringView plural) {
  QStringList out;
  const PluralRow* row = RowOf(plural);
  if (!row) return out;
  const QStringView stem = plural.chopped(QStringView(row->ending).size());
  // Always four forms, in genitive, dative, instrumental, prepositional order: "короли" gives
  // "королей", "королям", "королями", "королях".
  for (const char16_t* ending : row->cases) out.append(stem.toString() + Cased(plural, ending));
  return out;
}
