/*
 * Finds text across the monster table and replaces it in the Russian descriptions, either over the
 * whole table or inside the two Russian panes while editing. TextFinder searches folded ANSI texts
 * and keeps, per field, a copy with CR LF line breaks so that match offsets equal the panes'; it
 * drops those entries when WorkModel signals textsChanged, and FoldedKey does the byte matching.
 * FindReplace sits over it and the EditorView: Find or ReplaceableMatches stores the query, scopes
 * and options that FindNext later reuses, and GoToMatch shows a match. Replace rewrites the table
 * through ApplyTexts, and UndoReplace takes that back through LastReplacement. The table-wide
 * commands refuse to run in edit mode, and the pane commands run only in it.
 */
#include "edit/find_replace.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <tuple>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/multiline.h"
#include "edit/replacement_undo.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/ansi_case.h"
#include "platform/messages.h"

namespace {

const QString NotFoundNotice = QStringLiteral("Не найдено: «%1»");
const QString NothingToReplace = QStringLiteral("Совпадений в русских описаниях нет.");

// The history's name of a replacement of matches matches.
QString ReplaceStepName(const QString& query, const QString& replacement, int matches) {
  return QStringLiteral("Замена «%1» → «%2»: %3").arg(query, replacement).arg(matches);
}
const QString ReplaceQuestion = QStringLiteral("Найдено совпадений: %1, монстров: %2.\nЗаменить все?");
const QString ReplacementUnfit = QStringLiteral(
    "Замена не выполнена: в тексте замены есть символы, которых не может быть в описании.");
const QString NothingChosen = QStringLiteral("Не отмечено ни одного совпадения.");

// Only the two name fields are not descriptions; the other four are the texts shown in panes.
bool IsDescription(TextField field) { return field != TextField::NameEng && field != TextField::NameRus; }

// scopes is a set of FindIn flags, and a field counts when its group's flag is set; e.g.
// FindInNames | FindInRussian covers both names and both Russian descriptions.
bool InScope(TextField field, unsigned scopes) {
  switch (field) {
    case TextField::NameEng:
    case TextField::NameRus:
      return scopes & FindInNames;
    case TextField::EngMale:
    case TextField::EngFemale:
      return scopes & FindInEnglish;
    case TextField::RusMale:
    case TextField::RusFemale:
      return scopes & FindInRussian;
  }
  // Reached only for a value outside the enumerators above.
  return false;
}

// Names have no pane, and any field not listed, names included, falls to RusFemale; the callers
// here pass only description fields.
Pane PaneOf(TextField field) {
  switch (field) {
    case TextField::EngMale: return Pane::EngMale;
    case TextField::RusMale: return Pane::RusMale;
    case TextField::EngFemale: return Pane::EngFemale;
    default: return Pane::RusFemale;
  }
}

// The query as the texts hold it, folded as options compare; empty when it
// cannot occur.
AnsiString FoldedQuery(const QString& query, const FindOptions& options) {
  // When converting back does not give the query again, some character has no byte in the texts,
  // so the query cannot occur; the result is empty, and every caller treats that as no match.
  AnsiString ansi = TypedUnicodeToAnsi(query);
  if (AnsiToUnicode(ansi) != query) return {};
  // FoldedKey folds the text with this same table, so a key byte equals the folded text byte it is
  // compared with exactly when the options count them alike.
  const std::uint8_t* fold = AnsiFoldBytes(options.matchCase, options.yoIsE);
  for (char& c : ansi) c = char(fold[std::uint8_t(c)]);
  return ansi;
}

// True when every CR is followed by LF and every LF follows a CR, as most
// texts are: they need no rewriting, which costs more than the search.
bool LineBreaksNormal(const AnsiString& text) {
  const char* begin = text.constData();
  const char* end = begin + text.size();
  // Each memchr jumps to the next CR; a CR that ends the text has no LF after it.
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)))); ++p)
    if (p + 1 == end || p[1] != '\n') return false;
  // The pass from the LF side catches a lone LF, which the CR pass cannot see.
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
    if (p == begin || p[-1] != '\r') return false;
  return true;
}

// Orders matches by monster, then field, then start: the order in which Find lists them and Next
// steps through them.
auto Key(const FindMatch& m) { return std::make_tuple(m.monster, int(m.field), m.start); }

}  // namespace

// Returns a reference into the model's record, not a copy; the Name_Eng after the switch is
// reached only for a value outside the enumerators.
const AnsiString& FieldText(const WorkModel& work, int monster, TextField field) {
  const MonsterRecord& m = work.Record(monster);
  switch (field) {
    case TextField::NameEng: return m.Name_Eng;
    case TextField::NameRus: return m.Name_Rus;
    case TextField::EngMale: return m.Text_Eng_Male;
    case TextField::RusMale: return m.Text_Rus_Male;
    case TextField::EngFemale: return m.Text_Eng_Female;
    case TextField::RusFemale: return m.Text_Rus_Female;
  }
  return m.Name_Eng;
}

// Empty for the two name fields, which sit on no page.
QString FieldPage(TextField field) {
  if (!IsDescription(field)) return QString();
  return field == TextField::EngMale || field == TextField::RusMale ? QStringLiteral("Male") : QStringLiteral("Female");
}

TextFinder::TextFinder(const WorkModel& work) : work_(work) {
  // The connection captures this, so the destructor must break it before the finder goes. While
  // cache_ is still empty (no search yet), a change touches nothing; AllRecords clears the entries
  // of every monster.
  changes_ = QObject::connect(&work, &WorkModel::textsChanged, [this](int index) {
    // The entries let go of the old texts at once, so a table loaded anew is
    // not held twice until the next find.
    for (size_t i = 0; i < cache_.size(); ++i)
      if (index == WorkModel::AllRecords || size_t(index) == i)
        for (Searched& entry : cache_[i]) entry = Searched();
  });
}

TextFinder::~TextFinder() { QObject::disconnect(changes_); }

const AnsiString& TextFinder::SearchedText(int monster, TextField field) {
  // The cache is sized on first use. monster must be a valid index, since the vector is indexed
  // without a check.
  if (cache_.empty()) cache_.resize(MonsterCount);
  Searched& entry = cache_[size_t(monster)][size_t(field)];
  const AnsiString& source = FieldText(work_, monster, field);
  // An entry is rebuilt only while marked stale. The normalized copy is made only when the text
  // has a stray CR or LF, so most entries hold no copy.
  if (entry.stale) {
    entry.stale = false;
    entry.normal = LineBreaksNormal(source);
    entry.normalized = entry.normal ? AnsiString() : NormalizeLineBreaks(source);
  }
  // Offsets into the returned text are the pane's, whose breaks are CR LF; for a normal text this
  // is the record's own string.
  return entry.normal ? source : entry.normalized;
}

namespace {

// A folded key and how its first byte is looked for: every byte that folds
// to it (one or two for most letters of the code page, four for е with ё),
// each found by memchr, which outruns a loop that folds byte by byte.
class FoldedKey {
 public:
  // key must outlive this object, because key_ only views its bytes. key must not be empty, since
  // key_[0] is read; every caller checks that first.
  FoldedKey(const AnsiString& key, const FindOptions& options)
      : lower_(AnsiFoldBytes(options.matchCase, options.yoIsE)),
        key_(key.constData(), size_t(key.size())),
        wholeWords_(options.wholeWords) {
    // Collects each byte whose fold is the key's first byte. The test lets firstCount_ reach
    // MemchrBytes + 1, which is the sign that ForEach and CountByte must fall back to scanning;
    // e.g. five bytes folding to it give a count of 5 and a scan.
    for (int b = 0; b < 256; ++b)
      if (lower_[b] == std::uint8_t(key_[0]) && firstCount_ <= MemchrBytes) first_[firstCount_++] = char(b);
  }
  size_t size() const { return key_.size(); }
  // Whether CountByte counts what ForEach would find.
  bool CanCount() const { return !wholeWords_; }

  // Calls on(offset) for every match in text, left to right, without
  // overlaps, as a search of the lowered text would find them; on returns
  // false to stop.
  template <class On>
  void ForEach(std::string_view text, On on) const {
    // A text shorter than the key holds no match, and last below would then point before begin.
    if (text.size() < key_.size()) return;
    const char* begin = text.data();
    const char* last = begin + (text.size() - key_.size());  // the last place a match can start
    // There are too many first bytes for memchr, so every position is folded and compared instead.
    if (firstCount_ > MemchrBytes) {
      for (const char* p = begin; p <= last; ++p)
        if (lower_[std::uint8_t(*p)] == std::uint8_t(key_[0]) && RestMatches(p) && Whole(text, p)) {
          if (!on(size_t(p - begin))) return;
          // Together with the loop's ++p, this skips the whole match, so matches never overlap.
          p += key_.size() - 1;
        }
      return;
    }
    // The next place of each first byte at or after p; null when none is left.
    const char* next[MemchrBytes] = {};
    // known[i] stays false until the first memchr. A null next after that means the byte does not
    // occur again before last, so it is not searched for again.
    bool known[MemchrBytes] = {};
    for (const char* p = begin; p <= last;) {
      const char* at = nullptr;
      for (int i = 0; i < firstCount_; ++i) {
        // A byte is searched again, from p, only when its cached place fell behind p. The length
        // covers only places where a match could still start.
        if (!known[i] || (next[i] && next[i] < p)) {
          next[i] = static_cast<const char*>(std::memchr(p, first_[i], size_t(last - p) + 1));
          known[i] = true;
        }
        // The nearest candidate among all first bytes is tested next; e.g. places 12 and 7 test 7
        // first, and 12 stays cached.
        if (next[i] && (!at || next[i] < at)) at = next[i];
      }
      if (!at) return;
      if (RestMatches(at) && Whole(text, at)) {
        if (!on(size_t(at - begin))) return;
        // After a match, the search resumes past it, so no two matches overlap; after a miss, it
        // resumes at the next byte.
        p = at + key_.size();
      } else {
        p = at + 1;
      }
    }
  }
  // How many bytes of text fold to a one-byte key.
  qsizetype CountByte(std::string_view text) const {
    qsizetype n = 0;
    if (firstCount_ > MemchrBytes) {
      for (char c : text) n += lower_[std::uint8_t(c)] == std::uint8_t(key_[0]);
      return n;
    }
    // In this branch the listed bytes are exactly those that fold to the key, so counting each one
    // gives the same sum as folding every byte.
    for (int i = 0; i < firstCount_; ++i) n += std::count(text.begin(), text.end(), first_[i]);
    return n;
  }

 private:
  // Byte 0 has already matched, through first_ or the fold test, so only the rest is compared. at
  // never lies past last, so every at[j] read is inside the text.
  bool RestMatches(const char* at) const {
    for (size_t j = 1; j < key_.size(); ++j)
      if (lower_[std::uint8_t(at[j])] != std::uint8_t(key_[j])) return false;
    return true;
  }
  // Without whole words, always; with them, when no word byte touches the
  // match at either end (the text's ends touch nothing).
  bool Whole(std::string_view text, const char* at) const {
    if (!wholeWords_) return true;
    const char* end = at + key_.size();
    if (at > text.data() && IsAnsiWordByte(std::uint8_t(at[-1]))) return false;
    return end == text.data() + text.size() || !IsAnsiWordByte(std::uint8_t(*end));
  }
  // A fold table indexed by every byte value 0..255.
  const std::uint8_t* lower_;
  std::string_view key_;
  bool wholeWords_ = false;
  // Up to this many first bytes are found by memchr; more are scanned for.
  static constexpr int MemchrBytes = 4;
  // One slot more than MemchrBytes, so the constructor can store the byte that signals too many.
  char first_[MemchrBytes + 1] = {};
  int firstCount_ = 0;
};

// Every match of a folded key in text, left to right.
std::vector<qsizetype> MatchesIn(const AnsiString& text, const AnsiString& key, const FindOptions& options) {
  std::vector<qsizetype> starts;
  // The starts are offsets into text as given. Callers pass either pane text or the table's own
  // text, and the two differ in offset when the line breaks are not CR LF.
  FoldedKey(key, options).ForEach(std::string_view(text.constData(), size_t(text.size())), [&](size_t at) {
    starts.push_back(qsizetype(at));
    return true;
  });
  return starts;
}

}  // namespace

// Copies the case pattern of matched onto replacement, judged only by bytes that have case. E.g.
// ДОМ gives an upper-case replacement and дом a lower-case one. Дом, or a lone Д, capitalizes the
// replacement's first cased byte. дОм, or a match without letters, leaves the replacement as
// typed.
AnsiString CasedReplacement(const AnsiString& matched, const AnsiString& replacement) {
  const std::uint8_t* lower = AnsiLowerBytes();
  const std::uint8_t* upper = AnsiUpperBytes();
  int cased = 0;
  int capitals = 0;
  bool firstIsCapital = false;
  for (char c : matched) {
    const std::uint8_t b = std::uint8_t(c);
    if (lower[b] == b && upper[b] == b) continue;  // no case: a sign, a digit
    // A capital is a byte that lowering changes.
    const bool capital = lower[b] != b;
    if (cased == 0) firstIsCapital = capital;
    ++cased;
    capitals += capital;
  }
  // A single capital does not make all caps; it takes the first-letter branch below.
  if (cased >= 2 && capitals == cased) return AnsiUpperCase(replacement);
  if (cased > 0 && capitals == 0) return AnsiLowerCase(replacement);
  if (capitals == 1 && firstIsCapital) {
    AnsiString result = replacement;
    // Only the first byte that has case is raised, and the rest keep the case typed; e.g. Дом with
    // replacement новый gives Новый.
    for (char& c : result)
      if (const std::uint8_t b = std::uint8_t(c); lower[b] != b || upper[b] != b) {
        c = char(upper[b]);
        break;
      }
    return result;
  }
  return replacement;
}

// Appends matches of one monster to out until out holds limit entries, counted across calls, and
// returns how many it found in all, listed or not. The starts are offsets into SearchedText, so
// they are pane offsets.
qsizetype TextFinder::FindInMonster(int monster, const AnsiString& key, const FindOptions& options, unsigned scopes,
                                    qsizetype limit, std::vector<FindMatch>& out) {
  const FoldedKey folded(key, options);
  qsizetype count = 0;
  for (int f = 0; f < TextFieldCount; ++f) {
    const TextField field = TextField(f);
    if (!InScope(field, scopes)) continue;
    const AnsiString& searched = SearchedText(monster, field);
    const std::string_view text(searched.constData(), size_t(searched.size()));
    if (folded.size() == 1 && folded.CanCount() && qsizetype(out.size()) >= limit) {
      // Only counted: a frequent letter would otherwise cost a call per match.
      count += folded.CountByte(text);
      continue;
    }
    folded.ForEach(text, [&](size_t at) {
      // Matches past the limit are still walked so that they are counted.
      if (qsizetype(out.size()) < limit) out.push_back({monster, field, qsizetype(at), key.size()});
      ++count;
      return true;
    });
  }
  return count;
}

// total counts every match, while matches stops at limit because every monster appends to one
// vector; e.g. limit 100 with 250 matches lists 100 and gives a total of 250.
FindResult TextFinder::Find(const QString& query, unsigned scopes, qsizetype limit, const FindOptions& options) {
  FindResult result;
  const AnsiString key = FoldedQuery(query, options);
  if (key.isEmpty()) return result;
  for (int i = 0; i < MonsterCount; ++i) result.total += FindInMonster(i, key, options, scopes, limit, result.matches);
  return result;
}

bool TextFinder::Next(const QString& query, unsigned scopes, const FindMatch& from, bool forward, FindMatch& match,
                      const FindOptions& options) {
  const AnsiString key = FoldedQuery(query, options);
  if (key.isEmpty()) return false;
  // A from outside the table is clamped to the first or the last monster.
  const int first = qBound(0, from.monster, MonsterCount - 1);
  std::vector<FindMatch> inMonster;
  // The monster of from comes twice: first its matches on the near side of
  // from, last (after wrapping) those on the far side.
  for (int step = 0; step <= MonsterCount; ++step) {
    // Walks the monsters from first in the search direction, wrapping. Adding MonsterCount before
    // the second % keeps a backward index non-negative; e.g. first 0 at step 1 going back gives
    // MonsterCount - 1.
    const int monster = (((forward ? first + step : first - step) % MonsterCount) + MonsterCount) % MonsterCount;
    inMonster.clear();
    // No limit, so every match of this monster is at hand to pick from.
    FindInMonster(monster, key, options, scopes, std::numeric_limits<qsizetype>::max(), inMonster);
    if (inMonster.empty()) continue;
    // For a monster strictly between the two visits of from's, take its first match going forward
    // or its last going back.
    if (step > 0 && step < MonsterCount) {
      match = forward ? inMonster.front() : inMonster.back();
      return true;
    }
    // At step 0, only matches beyond from in the search direction count. At step MonsterCount any
    // match counts, so a lone match at from itself is found again.
    const bool near = step == 0;
    if (forward) {
      for (const FindMatch& m : inMonster)
        if (near ? Key(from) < Key(m) : true) {
          match = m;
          return true;
        }
    } else {
      for (auto it = inMonster.rbegin(); it != inMonster.rend(); ++it)
        if (near ? Key(*it) < Key(from) : true) {
          match = *it;
          return true;
        }
    }
  }
  // No match anywhere in scope.
  return false;
}

// Builds one line around the match for the result list. It uses the pane form of the field so that
// the match offsets line up.
QString TextFinder::ContextLine(const WorkModel& work, const FindMatch& match) {
  constexpr qsizetype Before = 30;
  constexpr qsizetype After = 50;
  const AnsiString text = NormalizeLineBreaks(FieldText(work, match.monster, match.field));
  const qsizetype start = qBound(qsizetype(0), match.start, text.size());
  qsizetype lineStart = text.lastIndexOf("\r\n", start - 1);
  // lastIndexOf with a negative from counts from the end, so a match at 0 is given line start 0
  // directly. The + 2 steps over the CR LF.
  lineStart = lineStart < 0 || start == 0 ? 0 : lineStart + 2;
  qsizetype lineEnd = text.indexOf("\r\n", start);
  if (lineEnd < 0) lineEnd = text.size();
  // Takes up to Before bytes of the same line before the match and up to After bytes after it;
  // e.g. a match at 100 on a line starting at 40 starts the excerpt at 70, and an ellipsis marks
  // the cut.
  const qsizetype from = qMax(lineStart, start - Before);
  // The match end is kept between start and the line end, so the guillemets never enclose a line
  // break.
  const qsizetype end = qBound(start, start + match.length, lineEnd);
  const qsizetype to = qMin(lineEnd, end + After);
  // The match between guillemets: two matches of one line read apart.
  QString line = AnsiToUnicode(text.mid(from, start - from)) + QChar(0x00AB) +
                 AnsiToUnicode(text.mid(start, end - start)) + QChar(0x00BB) + AnsiToUnicode(text.mid(end, to - end));
  if (from > lineStart) line.prepend(QChar(0x2026));
  if (to < lineEnd) line.append(QChar(0x2026));
  return line;
}

// Runs only outside edit mode. The stored query, scopes and options let FindNext repeat this
// search; clearing hasLast_ makes the next FindNext start from the current monster.
FindResult FindReplace::Find(const QString& query, unsigned scopes, const FindOptions& options) {
  if (view_.IsEditMode()) return {};
  query_ = query;
  scopes_ = scopes;
  options_ = options;
  hasLast_ = false;
  return finder_.Find(query, scopes, FindListLimit, options);
}

// Lists every match in the Russian descriptions, without a limit, for the replacement list.
// FixedMonster is dropped because Replace never changes it.
std::vector<FindMatch> FindReplace::ReplaceableMatches(const QString& query, const FindOptions& options) {
  if (view_.IsEditMode()) return {};
  query_ = query;
  scopes_ = FindInRussian;
  options_ = options;
  hasLast_ = false;
  std::vector<FindMatch> matches =
      finder_.Find(query, FindInRussian, std::numeric_limits<qsizetype>::max(), options).matches;
  std::erase_if(matches, [](const FindMatch& m) { return m.monster == FixedMonster; });
  return matches;
}

void FindReplace::GoToMatch(const FindMatch& match) {
  // Indices out of range are ignored.
  if (match.monster < 0 || match.monster >= MonsterCount) return;
  // While editing, only the current monster's Russian panes, the ones being edited, can get a
  // selection; last_ is left as it was.
  if (view_.IsEditMode()) {
    if (match.monster != view_.CurrentMonster() ||
        (match.field != TextField::RusMale && match.field != TextField::RusFemale))
      return;
    navigation_.SetMalePageActive(match.field == TextField::RusMale);
    navigation_.SelectInPane(PaneOf(match.field), match.start, match.length);
    view_.FocusPane(PaneOf(match.field));
    return;
  }
  // Recorded so that FindNext continues from this match as long as the same monster stays current.
  last_ = match;
  hasLast_ = true;
  view_.MakeMonsterCurrent(match.monster);
  // A name match only makes its monster current, since names have no pane.
  if (!IsDescription(match.field)) return;
  navigation_.SetMalePageActive(match.field == TextField::EngMale || match.field == TextField::RusMale);
  navigation_.SelectInPane(PaneOf(match.field), match.start, match.length);
}

bool FindReplace::FindNext(bool forward) {
  if (view_.IsEditMode() || query_.isEmpty()) return false;
  // Moving to another monster by hand starts the next find from there.
  FindMatch from = last_;
  // A start of -1 lies before any match of the NameEng field, so the search starts at that place
  // of the current monster.
  if (!hasLast_ || last_.monster != view_.CurrentMonster()) from = {view_.CurrentMonster(), TextField::NameEng, -1, 0};
  FindMatch match;
  if (!finder_.Next(query_, scopes_, from, forward, match, options_)) {
    navigation_.ShowNotice(NotFoundNotice.arg(query_));
    return false;
  }
  GoToMatch(match);
  return true;
}

int FindReplace::ReplaceAll(const QString& query, const QString& replacement, const FindOptions& options,
                            bool preserveCase) {
  return Replace(query, replacement, options, preserveCase, nullptr, nullptr);
}

int FindReplace::ReplaceChosen(const QString& query, const QString& replacement, const std::vector<FindMatch>& chosen,
                               const FindOptions& options, bool preserveCase, std::vector<FindMatch>* left) {
  return Replace(query, replacement, options, preserveCase, &chosen, left);
}

// Replaces only in the Russian descriptions and skips FixedMonster. A null chosen means every
// match; otherwise only the listed starts are replaced. left, when given, has its offsets moved to
// stay valid afterwards. Returns the number of matches replaced, and 0 when nothing changes.
int FindReplace::Replace(const QString& query, const QString& replacement, const FindOptions& options,
                         bool preserveCase, const std::vector<FindMatch>* chosen, std::vector<FindMatch>* left) {
  if (view_.IsEditMode()) return 0;
  const AnsiString key = FoldedQuery(query, options);
  const AnsiString with = TypedUnicodeToAnsi(replacement);
  // A replacement the code page cannot hold is refused outright instead of being written with
  // substitutes.
  if (AnsiToUnicode(with) != replacement) {
    ShowError(ReplacementUnfit);
    return 0;
  }
  if (chosen && chosen->empty()) {
    // Nothing checked, or nothing there to check (a list kept to one page).
    Messages().Show(MessageIcon::Information, left && left->empty() ? NothingToReplace : NothingChosen);
    return 0;
  }
  // The chosen starts of each description, in pane offsets, and those
  // replaced in the end.
  std::vector<std::array<std::vector<qsizetype>, 2>> wanted;
  // Filled only when chosen is given, with pane offsets in ascending order; it is used to move
  // left afterwards.
  std::vector<std::array<std::vector<qsizetype>, 2>> replacedAt;
  if (chosen) {
    wanted.resize(MonsterCount);
    for (const FindMatch& m : *chosen) {
      const int index = m.monster;
      if (index < 0 || index >= MonsterCount) continue;
      if (m.field == TextField::RusMale) wanted[size_t(index)][0].push_back(m.start);
      if (m.field == TextField::RusFemale) wanted[size_t(index)][1].push_back(m.start);
    }
    // Sorted so that replaceIn can test each start by binary search.
    for (auto& pages : wanted)
      for (auto& starts : pages) std::sort(starts.begin(), starts.end());
    replacedAt.resize(MonsterCount);
  }
  // Replaces the matches of key in text (those chosen of page), into result;
  // returns how many.
  const auto replaceIn = [&](int index, int page, const AnsiString& text, AnsiString& result) {
    // These starts are offsets into the table's text, which is the text being rewritten.
    const std::vector<qsizetype> starts = MatchesIn(text, key, options);
    std::vector<bool> take(starts.size(), true);
    if (chosen) {
      // The list's offsets are the pane's: the n-th match there is the n-th
      // here, whatever the line breaks (a query holds none).
      const std::vector<qsizetype>& want = wanted[size_t(index)][size_t(page)];
      const std::vector<qsizetype> shown =
          LineBreaksNormal(text) ? starts : MatchesIn(NormalizeLineBreaks(text), key, options);
      for (size_t n = 0; n < take.size(); ++n)
        take[n] = n < shown.size() && std::binary_search(want.begin(), want.end(), shown[n]);
      // shown ascends, so taken stays sorted for the lower_bound applied to left.
      std::vector<qsizetype>& taken = replacedAt[size_t(index)][size_t(page)];
      taken.clear();
      for (size_t n = 0; n < take.size(); ++n)
        if (take[n]) taken.push_back(shown[n]);
    }
    int count = 0;
    qsizetype done = 0;
    // The caller reuses result for both pages; it is valid only when the count returned is above
    // zero.
    result.clear();
    result.reserve(text.size());
    for (size_t n = 0; n < starts.size(); ++n) {
      if (!take[n]) continue;
      const qsizetype at = starts[n];
      result.append(text.constData() + done, at - done);
      result.append(preserveCase ? CasedReplacement(text.mid(at, key.size()), with) : with);
      done = at + key.size();
      ++count;
    }
    // With nothing replaced, result is left partial, and the caller keeps the original text.
    if (count == 0) return 0;
    result.append(text.constData() + done, text.size() - done);
    return count;
  };
  // The two new texts of one monster; a page without a replacement keeps its original text.
  struct Change {
    int index;
    AnsiString male;
    AnsiString female;
  };
  std::vector<Change> changes;
  int matches = 0;
  if (!key.isEmpty()) {
    for (int i = 0; i < MonsterCount; ++i) {
      if (i == FixedMonster) continue;
      // With a chosen list, monsters with nothing chosen are not searched at all.
      if (chosen && wanted[size_t(i)][0].empty() && wanted[size_t(i)][1].empty()) continue;
      const MonsterRecord& m = editor_.Document().Record(i);
      Change c{i, m.Text_Rus_Male, m.Text_Rus_Female};
      AnsiString replaced;
      const int inMale = replaceIn(i, 0, m.Text_Rus_Male, replaced);
      // Copied before the female call overwrites replaced.
      if (inMale > 0) c.male = replaced;
      const int inFemale = replaceIn(i, 1, m.Text_Rus_Female, replaced);
      if (inFemale > 0) c.female = replaced;
      if (inMale + inFemale == 0) continue;
      // One description over DescriptionLimit stops the whole replacement before anything is
      // applied.
      if (c.male.size() > DescriptionLimit || c.female.size() > DescriptionLimit) {
        ShowError(ReplacementTooLong.arg(AnsiToUnicode(m.Name_Eng)).arg(DescriptionLimit));
        return 0;
      }
      matches += inMale + inFemale;
      changes.push_back(std::move(c));
    }
  }
  if (changes.empty()) {
    Messages().Show(MessageIcon::Information, NothingToReplace);
    return 0;
  }
  // Declining leaves the table untouched.
  if (!Messages().AskYesNo(MessageIcon::None, ReplaceQuestion.arg(matches).arg(changes.size()))) return 0;

  auto replaced = std::make_unique<TranslationTexts>();
  for (Change& c : changes) replaced->Set(c.index, c.male, c.female);
  // Every changed monster goes into one ApplyTexts call, under a name that carries the query, the
  // replacement and the count.
  editor_.Document().ApplyTexts(*replaced, ReplaceStepName(query, replacement, matches));
  // LastReplacement is what CanUndoReplace and UndoReplace consult.
  editor_.LastReplacement().Record();
  if (chosen && left) {
    // A match left alone moves by what each replacement before it in its
    // text added or took away; neither the query nor the replacement holds
    // a line break, so pane offsets move as the table's do.
    const qsizetype growth = with.size() - key.size();
    for (FindMatch& m : *left) {
      if (m.monster < 0 || m.monster >= MonsterCount || (m.field != TextField::RusMale && m.field != TextField::RusFemale)) continue;
      const std::vector<qsizetype>& taken = replacedAt[size_t(m.monster)][m.field == TextField::RusMale ? 0 : 1];
      // lower_bound counts the replacements that start before m; e.g. with a 3-byte query and a
      // 5-byte replacement, replacements at 10 and 20 move a match at 30 to 34.
      m.start += growth * (std::lower_bound(taken.begin(), taken.end(), m.start) - taken.begin());
    }
  }
  // The panes show the table's texts, so the current monster is shown again to pick up the change.
  ShowCurrentMonster();
  return matches;
}

// In edit mode, lists matches in the present text of the Russian panes, with pane offsets;
// pageOnly keeps only the active page's pane. Outside edit mode, or for a query that cannot occur,
// the list is empty.
std::vector<FindMatch> FindReplace::PaneMatches(const QString& query, const FindOptions& options, bool pageOnly) {
  std::vector<FindMatch> matches;
  if (!view_.IsEditMode()) return matches;
  const AnsiString key = FoldedQuery(query, options);
  if (key.isEmpty()) return matches;
  const int monster = view_.CurrentMonster();
  for (const TextField field : {TextField::RusMale, TextField::RusFemale}) {
    if (pageOnly && (field == TextField::RusMale) != view_.MalePageActive()) continue;
    for (const qsizetype at : MatchesIn(view_.PaneText(PaneOf(field)), key, options))
      matches.push_back({monster, field, at, key.size()});
  }
  return matches;
}

// The edit-mode counterpart of ReplaceChosen: it rewrites the pane texts instead of the table, and
// only at the chosen starts of the current monster.
int FindReplace::ReplaceInPanes(const QString& query, const QString& replacement,
                                const std::vector<FindMatch>& chosen, const FindOptions& options, bool preserveCase) {
  if (!view_.IsEditMode()) return 0;
  const AnsiString key = FoldedQuery(query, options);
  const AnsiString with = TypedUnicodeToAnsi(replacement);
  if (AnsiToUnicode(with) != replacement) {
    ShowError(ReplacementUnfit);
    return 0;
  }
  if (chosen.empty()) {
    Messages().Show(MessageIcon::Information, NothingChosen);
    return 0;
  }
  int replaced = 0;
  for (const TextField field : {TextField::RusMale, TextField::RusFemale}) {
    std::vector<qsizetype> wanted;
    for (const FindMatch& m : chosen)
      if (m.monster == view_.CurrentMonster() && m.field == field) wanted.push_back(m.start);
    // An empty key, from a query the code page cannot write, replaces nothing and ends in the
    // notice below.
    if (wanted.empty() || key.isEmpty()) continue;
    std::sort(wanted.begin(), wanted.end());
    const Pane pane = PaneOf(field);
    const AnsiString text = view_.PaneText(pane);
    AnsiString result;
    qsizetype done = 0;
    int count = 0;
    for (const qsizetype at : MatchesIn(text, key, options)) {
      // A chosen start that is no longer among the present matches, e.g. after more typing, is
      // skipped.
      if (!std::binary_search(wanted.begin(), wanted.end(), at)) continue;
      result.append(text.constData() + done, at - done);
      result.append(preserveCase ? CasedReplacement(text.mid(at, key.size()), with) : with);
      done = at + key.size();
      ++count;
    }
    if (count == 0) continue;
    result.append(text.constData() + done, text.size() - done);
    // Each changed pane gets one undo step of its own, so the two panes undo separately.
    view_.ReplacePaneText(pane, result);
    replaced += count;
  }
  if (replaced == 0) Messages().Show(MessageIcon::Information, NothingToReplace);
  return replaced;
}

// Blocked in edit mode, like every table-wide command here.
bool FindReplace::CanUndoReplace() const { return !view_.IsEditMode() && editor_.LastReplacement().CanUndo(); }

void FindReplace::UndoReplace() {
  if (!CanUndoReplace()) return;
  editor_.LastReplacement().Undo();
  ShowCurrentMonster();
}

void FindReplace::ShowCurrentMonster() {
  editor_.ShowMonster(view_.CurrentMonster());
  view_.RepaintGrid();
}
