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
const QString ReplaceQuestion = QStringLiteral("Найдено совпадений: %1, монстров: %2.\nЗаменить все?");
const QString ReplacementUnfit = QStringLiteral(
    "Замена не выполнена: в тексте замены есть символы, которых не может быть в описании.");
const QString ReplaceTooLong = QStringLiteral(
    "Замена не выполнена: описание монстра \"%1\" стало бы длиннее %2 символов.");

bool IsDescription(TextField field) { return field != TextField::NameEng && field != TextField::NameRus; }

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
  return false;
}

Pane PaneOf(TextField field) {
  switch (field) {
    case TextField::EngMale: return Pane::EngMale;
    case TextField::RusMale: return Pane::RusMale;
    case TextField::EngFemale: return Pane::EngFemale;
    default: return Pane::RusFemale;
  }
}

// The query as the texts hold it, lower-cased; empty when it cannot occur.
AnsiString LoweredQuery(const QString& query) {
  const AnsiString ansi = TypedUnicodeToAnsi(query);
  if (AnsiToUnicode(ansi) != query) return {};
  return AnsiLowerCase(ansi);
}

// True when every CR is followed by LF and every LF follows a CR, as most
// texts are: they need no rewriting, which costs more than the search.
bool LineBreaksNormal(const AnsiString& text) {
  const char* begin = text.constData();
  const char* end = begin + text.size();
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)))); ++p)
    if (p + 1 == end || p[1] != '\n') return false;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
    if (p == begin || p[-1] != '\r') return false;
  return true;
}

auto Key(const FindMatch& m) { return std::make_tuple(m.row, int(m.field), m.start); }

// Replaces every non-overlapping match of lowered query in text; nothing
// when there is none. Returns the number of matches.
int ReplaceIn(const AnsiString& text, const AnsiString& query, const AnsiString& replacement, AnsiString& result) {
  const AnsiString lowered = AnsiLowerCase(text);
  qsizetype at = lowered.indexOf(query);
  if (at < 0) return 0;
  int count = 0;
  qsizetype done = 0;
  result.clear();
  result.reserve(text.size());
  for (; at >= 0; at = lowered.indexOf(query, at + query.size())) {
    result.append(text.constData() + done, at - done).append(replacement);
    done = at + query.size();
    ++count;
  }
  result.append(text.constData() + done, text.size() - done);
  return count;
}

}  // namespace

const AnsiString& FieldText(int row, TextField field) {
  const MonsterRecord& m = Monsters[row - 1];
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

QString FieldPage(TextField field) {
  if (!IsDescription(field)) return QString();
  return field == TextField::EngMale || field == TextField::RusMale ? QStringLiteral("Male") : QStringLiteral("Female");
}

TextFinder::TextFinder() {
  changes_ = QObject::connect(&Work(), &WorkModel::textsChanged, [this](int index) {
    // The entries let go of the old texts at once, so a table loaded anew is
    // not held twice until the next find.
    for (size_t i = 0; i < cache_.size(); ++i)
      if (index == WorkModel::AllRecords || size_t(index) == i)
        for (Searched& entry : cache_[i]) entry = Searched();
  });
}

TextFinder::~TextFinder() { QObject::disconnect(changes_); }

const AnsiString& TextFinder::SearchedText(int row, TextField field) {
  if (cache_.empty()) cache_.resize(MonsterCount);
  Searched& entry = cache_[size_t(row - 1)][size_t(field)];
  const AnsiString& source = FieldText(row, field);
  if (entry.stale || entry.source.constData() != source.constData() || entry.source.size() != source.size()) {
    entry.stale = false;
    entry.source = source;
    entry.normal = LineBreaksNormal(source);
    entry.normalized = entry.normal ? AnsiString() : NormalizeLineBreaks(source);
  }
  return entry.normal ? entry.source : entry.normalized;
}

namespace {

// A lowered key and how its first byte is looked for: every byte that lowers
// to it (one or two for any letter of the code page), each found by memchr,
// which outruns a loop that lowers byte by byte.
class FoldedKey {
 public:
  explicit FoldedKey(const AnsiString& key) : lower_(AnsiLowerBytes()), key_(key.constData(), size_t(key.size())) {
    for (int b = 0; b < 256; ++b)
      if (lower_[b] == std::uint8_t(key_[0]) && firstCount_ < 3) first_[firstCount_++] = char(b);
  }
  size_t size() const { return key_.size(); }

  // Calls on(offset) for every match in text, left to right, without
  // overlaps, as a search of the lowered text would find them; on returns
  // false to stop.
  template <class On>
  void ForEach(std::string_view text, On on) const {
    if (text.size() < key_.size()) return;
    const char* begin = text.data();
    const char* last = begin + (text.size() - key_.size());  // the last place a match can start
    if (firstCount_ > 2) {
      for (const char* p = begin; p <= last; ++p)
        if (lower_[std::uint8_t(*p)] == std::uint8_t(key_[0]) && RestMatches(p)) {
          if (!on(size_t(p - begin))) return;
          p += key_.size() - 1;
        }
      return;
    }
    // The next place of each first byte at or after p; null when none is left.
    const char* next[2] = {nullptr, nullptr};
    bool known[2] = {false, false};
    for (const char* p = begin; p <= last;) {
      const char* at = nullptr;
      for (int i = 0; i < firstCount_; ++i) {
        if (!known[i] || (next[i] && next[i] < p)) {
          next[i] = static_cast<const char*>(std::memchr(p, first_[i], size_t(last - p) + 1));
          known[i] = true;
        }
        if (next[i] && (!at || next[i] < at)) at = next[i];
      }
      if (!at) return;
      if (RestMatches(at)) {
        if (!on(size_t(at - begin))) return;
        p = at + key_.size();
      } else {
        p = at + 1;
      }
    }
  }
  // How many bytes of text fold to a one-byte key.
  qsizetype CountByte(std::string_view text) const {
    qsizetype n = 0;
    if (firstCount_ > 2) {
      for (char c : text) n += lower_[std::uint8_t(c)] == std::uint8_t(key_[0]);
      return n;
    }
    for (int i = 0; i < firstCount_; ++i) n += std::count(text.begin(), text.end(), first_[i]);
    return n;
  }

 private:
  bool RestMatches(const char* at) const {
    for (size_t j = 1; j < key_.size(); ++j)
      if (lower_[std::uint8_t(at[j])] != std::uint8_t(key_[j])) return false;
    return true;
  }
  const std::uint8_t* lower_;
  std::string_view key_;
  char first_[3] = {};
  int firstCount_ = 0;
};

}  // namespace

qsizetype TextFinder::FindInRow(int row, const AnsiString& key, unsigned scopes, qsizetype limit,
                                std::vector<FindMatch>& out) {
  const FoldedKey folded(key);
  qsizetype count = 0;
  for (int f = 0; f < TextFieldCount; ++f) {
    const TextField field = TextField(f);
    if (!InScope(field, scopes)) continue;
    const AnsiString& searched = SearchedText(row, field);
    const std::string_view text(searched.constData(), size_t(searched.size()));
    if (folded.size() == 1 && qsizetype(out.size()) >= limit) {
      // Only counted: a frequent letter would otherwise cost a call per match.
      count += folded.CountByte(text);
      continue;
    }
    folded.ForEach(text, [&](size_t at) {
      if (qsizetype(out.size()) < limit) out.push_back({row, field, qsizetype(at), key.size()});
      ++count;
      return true;
    });
  }
  return count;
}

FindResult TextFinder::Find(const QString& query, unsigned scopes, qsizetype limit) {
  FindResult result;
  const AnsiString key = LoweredQuery(query);
  if (key.isEmpty()) return result;
  for (int row = 1; row <= MonsterCount; ++row) result.total += FindInRow(row, key, scopes, limit, result.matches);
  return result;
}

bool TextFinder::Next(const QString& query, unsigned scopes, const FindMatch& from, bool forward, FindMatch& match) {
  const AnsiString key = LoweredQuery(query);
  if (key.isEmpty()) return false;
  const int first = qBound(1, from.row, MonsterCount);
  std::vector<FindMatch> inRow;
  // The row of from comes twice: first its matches on the near side of from,
  // last (after wrapping) those on the far side.
  for (int step = 0; step <= MonsterCount; ++step) {
    const int row = (((forward ? first - 1 + step : first - 1 - step) % MonsterCount) + MonsterCount) % MonsterCount + 1;
    inRow.clear();
    FindInRow(row, key, scopes, std::numeric_limits<qsizetype>::max(), inRow);
    if (inRow.empty()) continue;
    if (step > 0 && step < MonsterCount) {
      match = forward ? inRow.front() : inRow.back();
      return true;
    }
    const bool near = step == 0;
    if (forward) {
      for (const FindMatch& m : inRow)
        if (near ? Key(from) < Key(m) : true) {
          match = m;
          return true;
        }
    } else {
      for (auto it = inRow.rbegin(); it != inRow.rend(); ++it)
        if (near ? Key(*it) < Key(from) : true) {
          match = *it;
          return true;
        }
    }
  }
  return false;
}

QString TextFinder::ContextLine(const FindMatch& match) {
  constexpr qsizetype Before = 30;
  constexpr qsizetype After = 50;
  const AnsiString text = NormalizeLineBreaks(FieldText(match.row, match.field));
  const qsizetype start = qBound(qsizetype(0), match.start, text.size());
  qsizetype lineStart = text.lastIndexOf("\r\n", start - 1);
  lineStart = lineStart < 0 || start == 0 ? 0 : lineStart + 2;
  qsizetype lineEnd = text.indexOf("\r\n", start);
  if (lineEnd < 0) lineEnd = text.size();
  const qsizetype from = qMax(lineStart, start - Before);
  const qsizetype to = qMin(lineEnd, start + match.length + After);
  QString line = AnsiToUnicode(text.mid(from, to - from));
  if (from > lineStart) line.prepend(QChar(0x2026));
  if (to < lineEnd) line.append(QChar(0x2026));
  return line;
}

FindResult FindReplace::Find(const QString& query, unsigned scopes) {
  if (view_.IsEditMode()) return {};
  query_ = query;
  scopes_ = scopes;
  hasLast_ = false;
  return finder_.Find(query, scopes);
}

void FindReplace::GoToMatch(const FindMatch& match) {
  if (view_.IsEditMode() || match.row < 1 || match.row > MonsterCount) return;
  last_ = match;
  hasLast_ = true;
  view_.MakeRowCurrent(match.row);
  if (!IsDescription(match.field)) return;
  navigation_.SetMalePageActive(match.field == TextField::EngMale || match.field == TextField::RusMale);
  navigation_.SelectInPane(PaneOf(match.field), match.start, match.length);
}

bool FindReplace::FindNext(bool forward) {
  if (view_.IsEditMode() || query_.isEmpty()) return false;
  // Moving to another row by hand starts the next find from there.
  FindMatch from = last_;
  if (!hasLast_ || last_.row != view_.CurrentRow()) from = {view_.CurrentRow(), TextField::NameEng, -1, 0};
  FindMatch match;
  if (!finder_.Next(query_, scopes_, from, forward, match)) {
    navigation_.ShowNotice(NotFoundNotice.arg(query_));
    return false;
  }
  GoToMatch(match);
  return true;
}

int FindReplace::ReplaceAll(const QString& query, const QString& replacement) {
  if (view_.IsEditMode()) return 0;
  const AnsiString key = LoweredQuery(query);
  const AnsiString with = TypedUnicodeToAnsi(replacement);
  if (AnsiToUnicode(with) != replacement) {
    ShowError(ReplacementUnfit);
    return 0;
  }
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
      const MonsterRecord& m = Monsters[i];
      Change c{i, m.Text_Rus_Male, m.Text_Rus_Female};
      const int inMale = ReplaceIn(m.Text_Rus_Male, key, with, c.male);
      const int inFemale = ReplaceIn(m.Text_Rus_Female, key, with, c.female);
      if (inMale + inFemale == 0) continue;
      if (c.male.size() > DescriptionLimit || c.female.size() > DescriptionLimit) {
        ShowError(ReplaceTooLong.arg(AnsiToUnicode(m.Name_Eng)).arg(DescriptionLimit));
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
  if (!Messages().AskYesNo(MessageIcon::None, ReplaceQuestion.arg(matches).arg(changes.size()))) return 0;

  TranslationTexts undo;
  TranslationTexts replaced;
  for (Change& c : changes) {
    const MonsterRecord& m = Monsters[c.index];
    undo.Set(c.index, m.Text_Rus_Male, m.Text_Rus_Female);
    replaced.Set(c.index, c.male, c.female);
  }
  Work().ApplyTexts(replaced);
  LastReplacement().Record(std::move(undo));
  ShowCurrentRow();
  return matches;
}

bool FindReplace::CanUndoReplace() const { return !view_.IsEditMode() && LastReplacement().CanUndo(); }

void FindReplace::UndoReplace() {
  if (!CanUndoReplace()) return;
  LastReplacement().Undo();
  ShowCurrentRow();
}

void FindReplace::ShowCurrentRow() {
  editor_.SelectMonster(view_.CurrentRow());
  view_.RepaintGrid();
}
