#include "checks/checks.h"

#include "checks/number_words.h"
#include "checks/terms_check.h"
#include "checks/word_forms.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "checks/gender_check.h"
#include "checks/number_check.h"
#include "data/monster_table.h"
#include "file/file_form.h"
#include "spell/glossary.h"
#include "spell/spell_engine.h"

namespace {

// The names, titles and order of the checks; CheckId indexes it.
struct CheckInfo {
  const char* name;
  const char16_t* title;
};
constexpr CheckInfo Infos[CheckCount] = {
    {"mixed-script", u"Смешение алфавитов"},
    {"latin-words", u"Непереведённые слова"},
    {"untranslated", u"Текст не переведён"},
    {"numbers", u"Числа"},
    {"end-punctuation", u"Знак в конце"},
    {"edge-space", u"Пробелы по краям"},
    {"double-space", u"Двойной пробел"},
    {"paragraphs", u"Абзацы"},
    {"brackets", u"Скобки и кавычки"},
    {"repeated-word", u"Повтор слова"},
    {"names", u"Имена монстров"},
    {"length", u"Длина"},
    {"yo-consistency", u"Ё и е"},
    {"code-page", u"Знаки вне файла"},
    {"terms", u"Термины глоссария"},
    {"gender", u"Род"},
    {"number-agreement", u"Число после цифры"},
};

// ---- Characters -------------------------------------------------------------
//
// The scan below classifies characters itself, through a table, rather than
// run a regular expression or QTextBoundaryFinder per check: all checks over
// the largest table must take a few tens of milliseconds, so every text is
// walked once into what the checks need (words, runs of spaces, numbers,
// brackets) and the checks work on that.

enum Script : quint8 { NoLetter = 0, Cyrillic = 1, Latin = 2, OtherScript = 4, MarkOnly = 8 };

// The script of c when it belongs to a word (a letter, or a combining mark
// such as a stress accent, which belongs to no script).
inline quint8 LetterScript(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return (u | 0x20) >= 'a' && (u | 0x20) <= 'z' ? Latin : NoLetter;
  if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) return Cyrillic;  // А..я, Ё, ё
  if (c.isMark()) return MarkOnly;
  if (!c.isLetter()) return NoLetter;
  switch (c.script()) {
    case QChar::Script_Cyrillic: return Cyrillic;
    case QChar::Script_Latin: return Latin;
    default: return OtherScript;
  }
}

inline bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }
inline bool IsSpaceChar(QChar c) { return c == u' ' || c == QChar::Nbsp; }
inline bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
inline bool IsYo(QChar c) { return c == u'ё' || c == u'Ё'; }
inline bool IsYe(QChar c) { return c == u'е' || c == u'Е'; }

// Lower case, ё as е: the form words are compared in.
inline QChar Folded(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return QChar(char16_t(u + 32));
  if (u >= 0x0410 && u <= 0x042F) return QChar(char16_t(u + 32));  // А..Я
  if (u == 0x0451 || u == 0x0401) return QChar(u'е');
  if (u < 0x80 || (u >= 0x0430 && u <= 0x044F)) return c;
  return c.toLower();
}

void Fold(QStringView word, QString& out) {
  out.resize(word.size());
  QChar* d = out.data();
  for (qsizetype i = 0; i < word.size(); ++i) d[i] = Folded(word[i]);
}

QString Folded(QStringView word) {
  QString s;
  Fold(word, s);
  return s;
}

// ---- Words ------------------------------------------------------------------

// A run of letters and marks, with an apostrophe between two letters kept
// inside ("д'Артаньян", "don't"). Digits, hyphens and everything else part
// words.
struct Word {
  qint32 start = 0;
  qint32 length = 0;
  quint8 scripts = 0;  // Script bits of its letters
  bool yo = false;     // has ё
  bool ye = false;     // has е
  bool apostrophe = false;  // has one inside
};

using Words = std::vector<Word>;

struct Span {
  qsizetype start = 0;
  qsizetype length = 0;
};

// What the checks need of a text, found in one pass over its characters.
struct TextScan {
  Words words;
  std::vector<Span> spaceRuns;     // two or more spaces in a row
  std::vector<Span> numbers;       // see NumberEnd
  std::vector<qsizetype> marks;    // ( ) [ ] « » "
  std::vector<qsizetype> unheld;   // characters the file cannot hold
  int paragraphs = 0;              // runs of lines with text, parted by blank lines
};

// What each UTF-16 unit is to the scan, made once: a table look-up per
// character in place of a chain of tests.
enum Kind : quint16 {
  KCyrillic = Cyrillic, KLatin = Latin, KOtherLetter = OtherScript, KMark = MarkOnly,
  KWordChar = KCyrillic | KLatin | KOtherLetter | KMark,
  KSpace = 1 << 4,     // ' ' or no-break space
  KBreak = 1 << 5,     // a line break
  KWhite = 1 << 6,     // any white space
  KDigit = 1 << 7,
  KMarkup = 1 << 8,    // a bracket or quote the brackets check pairs
  KUnheld = 1 << 9,
  KYo = 1 << 10,
  KYe = 1 << 11,
};

const std::array<quint16, 65536>& Kinds() {
  static const auto* const kinds = [] {
    auto* k = new std::array<quint16, 65536>{};
    for (int u = 0; u < 65536; ++u) {
      const QChar c{char16_t(u)};
      quint16 v = c.isSurrogate() ? 0 : LetterScript(c);
      if (c == u' ' || c == QChar::Nbsp) v |= KSpace;
      if (IsLineBreak(c)) v |= KBreak;
      if (c.isSpace()) v |= KWhite;
      if (c.isDigit()) v |= KDigit;
      if (QStringView(u"()[]«»\"").contains(c)) v |= KMarkup;
      if (!FileHolds(c) && c != QChar::ParagraphSeparator) v |= KUnheld;
      if (IsYo(c)) v |= KYo;
      if (IsYe(c)) v |= KYe;
      (*k)[u] = v;
    }
    return k;
  }();
  return *kinds;
}

// Where the number starting at i ends: digits, joined across a decimal
// point or comma and across a thousands space ("10 000") so that both
// languages' ways of writing a number agree.
qsizetype NumberEnd(QStringView t, qsizetype i) {
  const qsizetype n = t.size();
  for (;;) {
    while (i < n && t[i].isDigit()) ++i;
    if (i + 1 < n && (t[i] == u'.' || t[i] == u',') && t[i + 1].isDigit()) {
      ++i;
      continue;
    }
    if (i + 3 < n && IsSpaceChar(t[i]) && t[i + 1].isDigit() && t[i + 2].isDigit() && t[i + 3].isDigit() &&
        (i + 4 == n || !t[i + 4].isDigit())) {
      ++i;
      continue;
    }
    return i;
  }
}

TextScan Scan(QStringView t) {
  TextScan s;
  s.words.reserve(size_t(t.size() / 6 + 1));
  const std::array<quint16, 65536>& kinds = Kinds();
  const char16_t* p = t.utf16();
  const qsizetype n = t.size();
  qsizetype spaceStart = -1;
  bool lineHasText = false, blankBefore = true;
  const auto endSpaces = [&](qsizetype i) {
    if (i - spaceStart >= 2) s.spaceRuns.push_back({spaceStart, i - spaceStart});
    spaceStart = -1;
  };
  for (qsizetype i = 0; i < n; ++i) {
    quint16 k = kinds[p[i]];
    if (k & KWordChar) {
      // The whole word in one tight loop; its letters' kinds or-ed together.
      if (spaceStart >= 0) endSpaces(i);
      const qsizetype start = i;
      quint16 all = 0;
      bool apostrophe = false;
      for (;;) {
        do {
          all |= k;
          ++i;
        } while (i < n && ((k = kinds[p[i]]) & KWordChar));
        if (i + 1 < n && (p[i] == u'\'' || p[i] == u'\u2019') && (kinds[p[i + 1]] & KWordChar)) {
          all |= kinds[p[i]] & KUnheld;
          apostrophe = true;
          k = kinds[p[++i]];
          continue;
        }
        break;
      }
      if (all & KUnheld)
        for (qsizetype j = start; j < i; ++j)
          if (kinds[p[j]] & KUnheld) s.unheld.push_back(j);
      const quint8 scripts = quint8(all & (KCyrillic | KLatin | KOtherLetter));
      if (scripts != 0)
        s.words.push_back({qint32(start), qint32(i - start), scripts, (all & KYo) != 0, (all & KYe) != 0, apostrophe});
      lineHasText = true;
      if (i >= n) break;
    }
    if (spaceStart >= 0 && !(k & KSpace)) endSpaces(i);
    if (k & KUnheld) s.unheld.push_back(i);
    if (k & KBreak) {
      if (lineHasText && blankBefore) ++s.paragraphs;
      blankBefore = !lineHasText;
      lineHasText = false;
      if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
      continue;
    }
    if (k & KWhite) {
      if ((k & KSpace) && spaceStart < 0) spaceStart = i;
      continue;
    }
    lineHasText = true;
    if (k & KDigit) {
      const qsizetype end = NumberEnd(t, i);
      s.numbers.push_back({i, end - i});
      for (qsizetype j = i + 1; j < end; ++j)
        if (kinds[p[j]] & KUnheld) s.unheld.push_back(j);
      i = end - 1;
      continue;
    }
    if (k & KMarkup) s.marks.push_back(i);
  }
  if (spaceStart >= 0) endSpaces(n);
  if (lineHasText && blankBefore) ++s.paragraphs;
  return s;
}

QStringView Text(QStringView t, const Word& w) { return t.mid(w.start, w.length); }

QString Quoted(QStringView s) { return QStringLiteral("«") + s.toString() + QStringLiteral("»"); }

// ---- The page checks ----------------------------------------------------------

struct PageInput {
  int monster;
  Page page;
  QStringView en;
  QStringView ru;
  const TextScan& ruScan;
  const Words& ruWords;  // ruScan.words
};

class PageChecks {
 public:
  PageChecks(const CheckContext& context, const PageInput& in, QList<Finding>& out)
      : context_(context), in_(in), out_(out) {}

  void Run(CheckSet which);

 private:
  void Add(CheckId id, const QString& message, qsizetype start = 0, qsizetype length = 0) {
    out_.append({in_.monster, in_.page, id, message, start, length});
  }
  const TextScan& English() {
    if (!enScanned_) {
      en_ = Scan(in_.en);
      enScanned_ = true;
    }
    return en_;
  }
  const Words& EnglishWords() { return English().words; }

  void MixedScript();
  void LatinWords();
  bool Untranslated();
  void Numbers();
  void EndPunctuation();
  void EdgeSpace();
  void DoubleSpace();
  void Paragraphs();
  void Brackets();
  void RepeatedWord();
  void Names();
  void Length();
  void CodePage();

  const CheckContext& context_;
  const PageInput& in_;
  QList<Finding>& out_;
  TextScan en_;
  bool enScanned_ = false;
};

void PageChecks::Run(CheckSet which) {
  const bool english = !in_.en.trimmed().isEmpty();
  const auto on = [&](CheckId id) { return which.Has(id); };
  // An untranslated text would have every English word flagged as well.
  const bool untranslated = english && Untranslated();
  if (on(CheckId::MixedScript)) MixedScript();
  if (english && !untranslated && on(CheckId::LatinWords)) LatinWords();
  if (untranslated && on(CheckId::Untranslated))
    Add(CheckId::Untranslated, QStringLiteral("Перевод совпадает с английским текстом"), 0, in_.ru.size());
  if (english && on(CheckId::Numbers)) Numbers();
  if (english && on(CheckId::EndPunctuation)) EndPunctuation();
  if (on(CheckId::EdgeSpace)) EdgeSpace();
  if (on(CheckId::DoubleSpace)) DoubleSpace();
  if (english && on(CheckId::Paragraphs)) Paragraphs();
  if (on(CheckId::Brackets)) Brackets();
  if (on(CheckId::RepeatedWord)) RepeatedWord();
  if (english && on(CheckId::Names)) Names();
  if (english && on(CheckId::Length)) Length();
  if (on(CheckId::CodePage)) CodePage();
  if (english && !untranslated && on(CheckId::Terms)) CheckTerms(context_, in_.monster, in_.page, in_.en, in_.ru, out_);
  if (english && on(CheckId::Gender)) CheckGender(context_, in_.monster, in_.page, in_.en, in_.ru, out_);
  if (on(CheckId::NumberAgreement)) CheckNumberAgreement(context_, in_.monster, in_.page, in_.ru, out_);
}

void PageChecks::MixedScript() {
  for (const Word& w : in_.ruWords) {
    if ((w.scripts & (Cyrillic | Latin)) != (Cyrillic | Latin)) continue;
    const QStringView word = Text(in_.ru, w);
    int latin = 0, cyrillic = 0;
    for (QChar c : word) {
      const quint8 s = LetterScript(c);
      latin += s == Latin;
      cyrillic += s == Cyrillic;
    }
    // The fewer letters are the strays (a tie: the Latin ones, in a Russian text).
    const quint8 stray = latin <= cyrillic ? Latin : Cyrillic;
    QString letters;
    for (QChar c : word)
      if (LetterScript(c) == stray && !letters.contains(c)) letters += (letters.isEmpty() ? QString() : QStringLiteral(", ")) + c;
    Add(CheckId::MixedScript,
        QStringLiteral("В слове %1 смешаны кириллица и латиница (%2: %3)")
            .arg(Quoted(word), stray == Latin ? QStringLiteral("латинские буквы") : QStringLiteral("кириллические буквы"),
                 letters),
        w.start, w.length);
  }
}

void PageChecks::LatinWords() {
  // Runs of Latin words on one line; a run is English left untranslated
  // when every word of it is in the English text and one of them is written
  // in lower case there and here (a run of capitalised words or capitals
  // alone is a name or a code kept on purpose: "ADOM", "Mount Drakalor").
  QSet<QString> english;
  bool englishMade = false;
  const Words& ru = in_.ruWords;
  for (size_t i = 0; i < ru.size();) {
    if (ru[i].scripts != Latin) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < ru.size() && ru[end].scripts == Latin) {
      bool broken = false;
      for (qsizetype k = ru[end - 1].start + ru[end - 1].length; k < ru[end].start && !broken; ++k)
        broken = IsLineBreak(in_.ru[k]) || IsAsciiDigit(in_.ru[k]);
      if (broken) break;
      ++end;
    }
    bool lower = false;
    for (size_t k = i; k < end && !lower; ++k) lower = in_.ru[ru[k].start].isLower();
    if (lower && !englishMade) {
      for (const Word& w : EnglishWords()) english.insert(Folded(Text(in_.en, w)));
      englishMade = true;
    }
    bool all = lower;
    for (size_t k = i; k < end && all; ++k) all = english.contains(Folded(Text(in_.ru, ru[k])));
    if (all && lower) {
      const qsizetype start = ru[i].start;
      const qsizetype length = ru[end - 1].start + ru[end - 1].length - start;
      Add(CheckId::LatinWords,
          QStringLiteral("Слова из английского текста не переведены: %1").arg(Quoted(in_.ru.mid(start, length))), start,
          length);
    }
    i = end;
  }
}

// a and b alike but for line breaks: the game's English may break lines
// with LF alone, a Russian text pasted from it has CR LF.
bool SameButLineBreaks(QStringView a, QStringView b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == u'\r' && i + 1 < a.size() && a[i + 1] == u'\n') ++i;
    if (b[j] == u'\r' && j + 1 < b.size() && b[j + 1] == u'\n') ++j;
    if (a[i] != b[j]) return false;
    ++i;
    ++j;
  }
  return i == a.size() && j == b.size();
}

bool PageChecks::Untranslated() {
  const QStringView en = in_.en.trimmed();
  if (!SameButLineBreaks(en, in_.ru.trimmed())) return false;
  return std::any_of(en.begin(), en.end(), [](QChar c) { return LetterScript(c) != NoLetter; });
}

// ---- Numbers --------------------------------------------------------------------

// A number as compared: its digits without separators ("1,5", "1.5" and
// "15" are one number), hashed.
quint64 DigitsKey(QStringView digits) {
  quint64 h = 14695981039346656037ull;
  for (const QChar c : digits)
    if (c.isDigit()) h = (h ^ c.unicode()) * 1099511628211ull;
  return h;
}

// The numbers of text t: its runs of digits and its number words
// (number_words.h), each with its key, in text order.
void NumbersOf(QStringView t, const std::vector<Span>& digits, const Words& words, std::vector<Span>& spans,
               std::vector<quint64>& keys) {
  spans.clear();
  keys.clear();
  std::vector<std::pair<Span, quint64>> all;
  for (const Span& x : digits) all.push_back({x, DigitsKey(t.mid(x.start, x.length))});
  for (const Word& w : words)
    if (const int value = NumberWordValue(Text(t, w)))
      all.push_back({Span{w.start, w.length}, DigitsKey(QString::number(value))});
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
  for (const auto& [span, key] : all) {
    spans.push_back(span);
    keys.push_back(key);
  }
}

void PageChecks::Numbers() {
  std::vector<Span> ruNumbers, enNumbers;
  std::vector<quint64> en, ru;
  NumbersOf(in_.en, English().numbers, EnglishWords(), enNumbers, en);
  NumbersOf(in_.ru, in_.ruScan.numbers, in_.ruWords, ruNumbers, ru);
  if (ruNumbers.empty() && enNumbers.empty()) return;
  std::vector<quint64> enSorted = en, ruSorted = ru;
  std::sort(enSorted.begin(), enSorted.end());
  std::sort(ruSorted.begin(), ruSorted.end());
  const auto count = [](const std::vector<quint64>& sorted, quint64 key) {
    const auto [lo, hi] = std::equal_range(sorted.begin(), sorted.end(), key);
    return hi - lo;
  };
  // One finding per number: where it is missing, one about the whole text;
  // where it is extra, at its first occurrence past the English's count.
  std::vector<quint64> told;
  for (size_t k = 0; k < en.size(); ++k)
    if (count(ruSorted, en[k]) < count(enSorted, en[k]) && std::find(told.begin(), told.end(), en[k]) == told.end()) {
      told.push_back(en[k]);
      Add(CheckId::Numbers, QStringLiteral("В переводе нет числа %1 из английского текста")
                                .arg(in_.en.mid(enNumbers[k].start, enNumbers[k].length)));
    }
  // The occurrence past the English's count of each number, in text order.
  std::vector<std::pair<quint64, size_t>> byKey;
  for (size_t k = 0; k < ru.size(); ++k) byKey.emplace_back(ru[k], k);
  std::sort(byKey.begin(), byKey.end());
  std::vector<size_t> extra;
  for (size_t g = 0; g < byKey.size();) {
    size_t end = g;
    while (end < byKey.size() && byKey[end].first == byKey[g].first) ++end;
    const size_t allowed = size_t(count(enSorted, byKey[g].first));
    if (end - g > allowed) extra.push_back(byKey[g + allowed].second);
    g = end;
  }
  std::sort(extra.begin(), extra.end());
  for (size_t k : extra) {
    const auto inEnglish = count(enSorted, ru[k]);
    const QStringView number = in_.ru.mid(ruNumbers[k].start, ruNumbers[k].length);
    Add(CheckId::Numbers,
        inEnglish == 0 ? QStringLiteral("Числа %1 нет в английском тексте").arg(number)
                       : QStringLiteral("Число %1 встречается чаще, чем в английском тексте").arg(number),
        ruNumbers[k].start, ruNumbers[k].length);
  }
}

// ---- Punctuation and spaces -------------------------------------------------------

inline bool IsTerminal(QChar c) { return c == u'.' || c == u'!' || c == u'?' || c == u'…'; }
// What may close a sentence's end from outside: quotes and brackets of every
// kind, "<" ">" among them, as the file holds « ».
inline bool IsCloser(QChar c) {
  switch (c.unicode()) {
    case u'"': case u'\'': case u'»': case u'”': case u'’': case u'“': case u')': case u']': case u'>':
      return true;
    default:
      return false;
  }
}

// The closing punctuation of t (its terminal marks, quotes and brackets
// looked through), and where t's last visible character is (-1: none).
QString EndMarks(QStringView t, qsizetype& last) {
  qsizetype i = t.size() - 1;
  while (i >= 0 && t[i].isSpace()) --i;
  last = i;
  QString marks;
  for (; i >= 0 && (IsTerminal(t[i]) || IsCloser(t[i])); --i)
    if (IsTerminal(t[i])) marks.prepend(t[i]);
  return marks;
}

void PageChecks::EndPunctuation() {
  qsizetype enLast = 0, ruLast = 0;
  const QString en = EndMarks(in_.en, enLast);
  if (en.isEmpty()) return;
  const QString ru = EndMarks(in_.ru, ruLast);
  if (ruLast < 0) return;
  // A full stop or an ellipsis may become any closing mark; a question or
  // an exclamation must stay one.
  QString lost;
  for (QChar mark : {QChar(u'?'), QChar(u'!')})
    if (en.contains(mark) && !ru.contains(mark)) lost += mark;
  if (!ru.isEmpty() && lost.isEmpty()) return;
  Add(CheckId::EndPunctuation,
      lost.isEmpty() ? QStringLiteral("Перевод не заканчивается знаком препинания, как английский текст")
                     : QStringLiteral("Перевод не заканчивается знаком %1, как английский текст").arg(Quoted(lost)),
      ruLast, 1);
}

void PageChecks::EdgeSpace() {
  const QStringView ru = in_.ru, en = in_.en;
  qsizetype lead = 0;
  while (lead < ru.size() && ru[lead].isSpace()) ++lead;
  if (lead == ru.size()) {
    Add(CheckId::EdgeSpace, QStringLiteral("Перевод состоит из одних пробелов"), 0, ru.size());
    return;
  }
  if (lead > 0 && (en.isEmpty() || !en.front().isSpace()))
    Add(CheckId::EdgeSpace, QStringLiteral("Пробелы или переводы строки в начале текста, которых нет в английском"), 0, lead);
  qsizetype trail = ru.size();
  while (ru[trail - 1].isSpace()) --trail;
  if (trail < ru.size() && (en.isEmpty() || !en.back().isSpace()))
    Add(CheckId::EdgeSpace, QStringLiteral("Пробелы или переводы строки в конце текста, которых нет в английском"), trail,
        ru.size() - trail);
}

void PageChecks::DoubleSpace() {
  const QStringView ru = in_.ru;
  qsizetype begin = 0, end = ru.size();
  while (begin < end && ru[begin].isSpace()) ++begin;
  while (end > begin && ru[end - 1].isSpace()) --end;
  for (const Span& run : in_.ruScan.spaceRuns) {
    if (run.start < begin || run.start + run.length > end) continue;
    Add(CheckId::DoubleSpace,
        run.length == 2 ? QStringLiteral("Два пробела подряд") : QStringLiteral("Пробелов подряд: %1").arg(run.length),
        run.start, run.length);
  }
}

void PageChecks::Paragraphs() {
  const int en = English().paragraphs, ru = in_.ruScan.paragraphs;
  if (en == ru) return;
  Add(CheckId::Paragraphs, QStringLiteral("Абзацев в переводе %1, в английском тексте %2").arg(ru).arg(en));
}

void PageChecks::Brackets() {
  const QStringView ru = in_.ru;
  struct Open {
    QChar c;
    qsizetype at;
  };
  std::vector<Open> open;
  std::vector<qsizetype> unpaired;
  qsizetype lastQuote = -1;
  int quotes = 0;
  const auto closerOf = [](QChar c) { return c == u'(' ? u')' : c == u'[' ? u']' : u'»'; };
  for (qsizetype i : in_.ruScan.marks) {
    const QChar c = ru[i];
    switch (c.unicode()) {
      case u'(': case u'[': case u'«':
        open.push_back({c, i});
        break;
      case u')': case u']': case u'»': {
        if (!open.empty() && QChar(closerOf(open.back().c)) == c) {
          open.pop_back();
          break;
        }
        // A list's "1)" or "а)" and a smiley's ":)" close nothing.
        if (c == u')' && i > 0) {
          const QChar before = ru[i - 1];
          const bool marker = before.isDigit() || before == u':' || before == u';' ||
                              (before.isLetter() && (i == 1 || !ru[i - 2].isLetterOrNumber()));
          if (marker) break;
        }
        unpaired.push_back(i);
        break;
      }
      case u'"':
        ++quotes;
        lastQuote = i;
        break;
      default:
        break;
    }
  }
  for (const Open& o : open) unpaired.push_back(o.at);
  if (quotes % 2 != 0) unpaired.push_back(lastQuote);
  std::sort(unpaired.begin(), unpaired.end());
  for (qsizetype at : unpaired)
    Add(CheckId::Brackets,
        ru[at] == u'"' ? QStringLiteral("Кавычке \" нет пары") : QStringLiteral("Скобке %1 нет пары").arg(Quoted(ru.mid(at, 1))),
        at, 1);
}

// Places where a word follows itself with only spaces between ("в в"), as
// (first word, second word) indexes into words.
std::vector<std::pair<size_t, size_t>> Repeats(QStringView t, const Words& words) {
  std::vector<std::pair<size_t, size_t>> repeats;
  for (size_t k = 1; k < words.size(); ++k) {
    const Word& a = words[k - 1];
    const Word& b = words[k];
    if (a.length != b.length) continue;
    bool spaces = b.start > a.start + a.length;
    for (qsizetype i = a.start + a.length; i < b.start && spaces; ++i) spaces = t[i].isSpace();
    if (spaces && Text(t, a).compare(Text(t, b), Qt::CaseInsensitive) == 0) repeats.emplace_back(k - 1, k);
  }
  return repeats;
}

void PageChecks::RepeatedWord() {
  const auto ru = Repeats(in_.ru, in_.ruWords);
  if (ru.empty()) return;
  // Each repeat of the English ("Ha ha ha!") allows one of the Russian, in order.
  const size_t allowed = in_.en.isEmpty() ? 0 : Repeats(in_.en, EnglishWords()).size();
  for (size_t k = allowed; k < ru.size(); ++k) {
    const Word& a = in_.ruWords[ru[k].first];
    const Word& b = in_.ruWords[ru[k].second];
    Add(CheckId::RepeatedWord, QStringLiteral("Слово %1 повторяется").arg(Quoted(Text(in_.ru, b))), a.start,
        b.start + b.length - a.start);
  }
}

void PageChecks::Length() {
  const qsizetype en = in_.en.trimmed().size();
  const qsizetype ru = in_.ru.trimmed().size();
  if (en < LengthMinEnglish || ru == 0) return;
  const double ratio = double(ru) / double(en);
  const auto times = [](double x) { return QString::number(x, 'f', 1).replace(u'.', u','); };
  if (ratio < LengthRatioLow)
    Add(CheckId::Length, QStringLiteral("Перевод в %1 раза короче английского текста").arg(times(1 / ratio)));
  else if (ratio > LengthRatioHigh)
    Add(CheckId::Length, QStringLiteral("Перевод в %1 раза длиннее английского текста").arg(times(ratio)));
}

void PageChecks::CodePage() {
  const QStringView ru = in_.ru;
  const std::vector<qsizetype>& unheld = in_.ruScan.unheld;
  for (size_t k = 0; k < unheld.size();) {
    size_t end = k + 1;
    while (end < unheld.size() && unheld[end] == unheld[end - 1] + 1) ++end;
    const qsizetype start = unheld[k], length = unheld[end - 1] + 1 - start;
    QString shown;
    for (qsizetype i = start; i < start + length; ++i) {
      // A surrogate pair is one character and one '?'.
      if (ru[i].isLowSurrogate() && i > start && ru[i - 1].isHighSurrogate()) continue;
      shown += FileFormOf(ru[i]);
    }
    Add(CheckId::CodePage,
        QStringLiteral("Этих знаков нет в файле перевода: %1 (в файле будет %2)")
            .arg(Quoted(ru.mid(start, length)), Quoted(shown)),
        start, length);
    k = end;
  }
}

}  // namespace

// ---- Names ----------------------------------------------------------------------

struct CheckContext::Names {
  struct NameWord {
    QString folded;       // lower case, ё as е
    QString base;         // folded without its ending vowels: what its case forms start with
    QSet<QString> stems;  // the dictionary's stems of folded, and folded itself
  };
  Glossary glossary;
  QList<int> monsterOfEntry;           // per glossary entry
  QList<QList<NameWord>> wordsOfEntry; // the words of its Russian name (3 letters or more)
  // The dictionary's stems, folded, of the words of the texts looked at, by
  // word (folded): the texts of a work repeat their words, and a look-up of
  // the engine's makes two strings each time. Looked up by view, with no
  // string made.
  struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view w) const { return std::hash<std::u16string_view>{}(w); }
  };
  mutable std::unordered_map<std::u16string, QStringList, ViewHash, std::equal_to<>> stemsOfWord;
};

namespace {

bool IsEnding(QChar c) { return QStringView(u"аеиийоуыьэюя").contains(c); }

// The head noun of a Russian name, its words folded: the first word that is
// no adjective ("король гоблинов" -> "король", "каменный тролль" ->
// "тролль"), else the last ("пепельный" alone). An adjective is told by its
// ending, as the names of monsters have them (full forms).
QString HeadNoun(const QList<QString>& words) {
  // Not "-ие" nor "-ья": "создание" and "свинья" are nouns.
  static const char16_t* const Endings[] = {u"ый", u"ий", u"ой", u"ая", u"яя", u"ое", u"ее", u"ые"};
  for (const QString& w : words) {
    const bool adjective = w.size() > 3 && std::any_of(std::begin(Endings), std::end(Endings), [&](const char16_t* e) {
                             return w.endsWith(QStringView(e));
                           });
    if (!adjective) return w;
  }
  return words.back();
}

QSet<QString> StemsOf(SpellEngine* engine, const QString& folded) {
  QSet<QString> stems{folded};
  if (engine && engine->IsOn())
    for (const QString& s : engine->Stems(folded)) stems.insert(Folded(s));
  return stems;
}

// Whether text has a form of name word w: a word starting with its base
// and at most four letters longer ("гоблин" -> "гоблинами", "крыса" ->
// "крысой"), or one the dictionary gives a stem of w for ("орёл" -> "орла",
// "мотылёк" -> "мотылька"); words compared folded. words are text's (Scan).
// The text is not folded whole: the checks ask this of every text naming a
// monster, and most of its words start with another letter than the name.
bool HasForm(QStringView text, const Words& words, const CheckContext::Names::NameWord& w, SpellEngine* engine,
             const CheckContext::Names* cache = nullptr) {
  // A form starts where a run of letters does: at a word's start, or after
  // an apostrophe inside it.
  const qsizetype baseLength = w.base.size();
  const auto formAt = [&](qsizetype at) {
    if (at + baseLength > text.size()) return false;
    for (qsizetype k = 0; k < baseLength; ++k)
      if (Folded(text[at + k]) != w.base[k]) return false;
    qsizetype end = at + baseLength;
    while (end < text.size() && LetterScript(text[end]) != NoLetter) ++end;
    return end - at - baseLength <= 4;
  };
  for (const Word& word : words) {
    if (formAt(word.start)) return true;
    if (!word.apostrophe) continue;
    for (qsizetype at = word.start + 1; at < word.start + word.length; ++at)
      if (LetterScript(text[at - 1]) == NoLetter && formAt(at)) return true;
  }
  if (!engine || !engine->IsOn()) return false;
  const QChar first = w.folded.front();
  QString candidate;
  for (const Word& word : words) {
    if (Folded(text[word.start]) != first || qAbs(word.length - w.folded.size()) > 3) continue;
    Fold(text.mid(word.start, word.length), candidate);
    if (!cache) {
      for (const QString& s : engine->Stems(candidate))
        if (w.stems.contains(Folded(s))) return true;
      continue;
    }
    const std::u16string_view key(QStringView(candidate).utf16(), size_t(candidate.size()));
    auto it = cache->stemsOfWord.find(key);
    if (it == cache->stemsOfWord.end()) {
      QStringList folded;
      for (const QString& s : engine->Stems(candidate)) folded.append(Folded(s));
      it = cache->stemsOfWord.emplace(std::u16string(key), folded).first;
    }
    for (const QString& s : it->second)
      if (w.stems.contains(s)) return true;
  }
  return false;
}

void CheckNames(const CheckContext& context, const PageInput& in, QList<Finding>& out) {
  const CheckContext::Names& names = context.NameData();
  const QList<GlossaryMatch> matches = names.glossary.Matches(in.en);
  if (matches.isEmpty()) return;
  // The page's own monster counts too: where its English names it, the
  // Russian names it as well.
  QSet<int> done;
  for (const GlossaryMatch& m : matches) {
    if (done.contains(m.entry)) continue;
    done.insert(m.entry);
    const GlossaryEntry& entry = names.glossary.Entries()[m.entry];
    const QList<CheckContext::Names::NameWord>& words = names.wordsOfEntry[m.entry];
    if (words.isEmpty()) continue;
    const bool found = std::any_of(words.begin(), words.end(), [&](const CheckContext::Names::NameWord& w) {
      return HasForm(in.ru, in.ruWords, w, context.Engine(), &names);
    });
    if (!found)
      out.append({in.monster, in.page, CheckId::Names,
                  QStringLiteral("Английский текст называет %1, а в переводе нет %2")
                      .arg(Quoted(in.en.mid(m.start, m.length)), Quoted(entry.russian)),
                  0, 0});
  }
}

}  // namespace

void PageChecks::Names() { CheckNames(context_, in_, out_); }

CheckContext::CheckContext(const QList<MonsterTexts>& monsters, SpellEngine* engine)
    : names_(std::make_unique<Names>()), engine_(engine), verdicts_(std::make_unique<NounVerdicts>()) {
  QList<GlossaryEntry> entries;
  for (const MonsterTexts& m : monsters) entries.append({m.englishName, m.russianName});
  names_->glossary = Glossary(entries);
  // The glossary leaves out unusable entries and keeps the order of the rest.
  const QList<GlossaryEntry>& kept = names_->glossary.Entries();
  for (int i = 0, j = 0; i < monsters.size() && j < kept.size(); ++i) {
    if (kept[j].english != monsters[i].englishName.trimmed() || kept[j].russian != monsters[i].russianName.trimmed())
      continue;
    names_->monsterOfEntry.append(i);
    // The name's head noun is what a translation must have a form of: any
    // one word of "каменный тролль" is not enough, "тролль" is.
    QList<Names::NameWord> words;
    const Words scanned = Scan(kept[j].russian).words;
    QList<QString> folded;
    for (const Word& w : scanned)
      if (w.length >= 3 && w.scripts == Cyrillic) folded.append(Folded(Text(kept[j].russian, w)));
    if (!folded.isEmpty()) {
      Names::NameWord nw;
      nw.folded = HeadNoun(folded);
      nw.base = nw.folded;
      while (nw.base.size() > 3 && IsEnding(nw.base.back())) nw.base.chop(1);
      nw.stems = StemsOf(engine, nw.folded);
      words.append(nw);
    }
    names_->wordsOfEntry.append(words);
    ++j;
  }
}

CheckContext::~CheckContext() = default;

QList<GlossaryMatch> CheckContext::NameMatches(QStringView english) const { return names_->glossary.Matches(english); }

void CheckContext::SetTerms(const TermGlossary& terms) {
  terms_ = terms.IsEmpty() ? nullptr : std::make_unique<TermsData>(terms, engine_);
}

PhraseForms::PhraseForms(QStringView phrase, SpellEngine* engine, int minLetters) {
  for (const Word& w : Scan(phrase).words) {
    if (w.length < minLetters || w.scripts != Cyrillic) continue;
    PhraseForms::FormWord nw;
    nw.folded = Folded(Text(phrase, w));
    nw.base = nw.folded;
    while (nw.base.size() > 3 && IsEnding(nw.base.back())) nw.base.chop(1);
    nw.stems = StemsOf(engine, nw.folded);
    words_.append(nw);
  }
}

bool PhraseForms::AllIn(QStringView russian, SpellEngine* engine) const {
  if (words_.isEmpty()) return true;
  const Words words = Scan(russian).words;
  return std::all_of(words_.begin(), words_.end(), [&](const PhraseForms::FormWord& w) {
    return HasForm(russian, words, {w.folded, w.base, w.stems}, engine);
  });
}

// ---- Public functions ----------------------------------------------------------

QString CheckName(CheckId id) { return QLatin1String(Infos[int(id)].name); }

std::optional<CheckId> CheckFromName(QStringView name) {
  for (int i = 0; i < CheckCount; ++i)
    if (name == QLatin1String(Infos[i].name)) return CheckId(i);
  return std::nullopt;
}

QString CheckTitle(CheckId id) { return QString::fromUtf16(Infos[int(id)].title); }

QString PageName(Page page) {
  switch (page) {
    case Page::Male: return QStringLiteral("male");
    case Page::Female: return QStringLiteral("female");
    case Page::Note: return QStringLiteral("note");
  }
  return QString();
}

std::optional<Page> PageFromName(QStringView name) {
  for (Page p : {Page::Male, Page::Female, Page::Note})
    if (name == PageName(p)) return p;
  return std::nullopt;
}

namespace {

void CheckScanned(const CheckContext& context, const PageInput& in, CheckSet which, QList<Finding>& out) {
  if (in.ru.isEmpty()) return;
  PageChecks(context, in, out).Run(which.Without(CheckId::YoConsistency));
}

struct YoText {
  int monster;
  Page page;
  QStringView text;
  Words words;  // those with ё or е
};

Words YoWords(const Words& words) {
  Words some;
  for (const Word& w : words)
    if (w.yo || w.ye) some.push_back(w);
  return some;
}

// Words that are two words with ё and without, as folded.
bool IsYoHomograph(QStringView folded) {
  static const QSet<QString> pairs = {
      QStringLiteral("все"),    QStringLiteral("небо"),   QStringLiteral("осел"),   QStringLiteral("падеж"),
      QStringLiteral("лен"),    QStringLiteral("узнаем"), QStringLiteral("признаем"), QStringLiteral("совершенный"),
      QStringLiteral("совершенно"), QStringLiteral("передохнем"), QStringLiteral("слез"), QStringLiteral("мел"),
  };
  return pairs.contains(folded.toString());
}

void CheckYoScanned(const std::vector<YoText>& texts, QList<Finding>& out) {
  struct Place {
    size_t text;
    qsizetype start;
    qsizetype length;
  };
  struct Spellings {
    std::vector<Place> yo, ye;
    QString yoForm, yeForm;
  };
  QHash<QString, Spellings> words;
  // First the words with ё (few), then those with е that fold to one of them.
  std::array<quint64, 64> lengths{};  // a quick no for most words: (length, first letter) pairs seen
  const auto key = [](qsizetype length, QChar first) {
    return std::pair<size_t, quint64>(size_t(qMin<qsizetype>(length, 63)), quint64(1) << (first.unicode() & 63));
  };
  QString folded;
  for (size_t t = 0; t < texts.size(); ++t)
    for (const Word& w : texts[t].words) {
      if (!w.yo) continue;
      const QStringView word = Text(texts[t].text, w);
      Fold(word, folded);
      if (IsYoHomograph(folded)) continue;
      Spellings& s = words[folded];
      if (s.yo.empty()) s.yoForm = word.toString();
      s.yo.push_back({t, w.start, w.length});
      const auto [len, bit] = key(w.length, folded.front());
      lengths[len] |= bit;
    }
  if (words.isEmpty()) return;
  for (size_t t = 0; t < texts.size(); ++t)
    for (const Word& w : texts[t].words) {
      if (w.yo || !w.ye) continue;
      const QStringView word = Text(texts[t].text, w);
      const auto [len, bit] = key(w.length, Folded(word.front()));
      if (!(lengths[len] & bit)) continue;
      Fold(word, folded);
      const auto it = words.find(folded);
      if (it == words.end()) continue;
      if (it->ye.empty()) it->yeForm = word.toString();
      it->ye.push_back({t, w.start, w.length});
    }
  for (auto it = words.cbegin(); it != words.cend(); ++it) {
    const Spellings& s = *it;
    if (s.ye.empty()) continue;
    const bool yoFewer = s.yo.size() < s.ye.size();
    const std::vector<Place>& odd = yoFewer ? s.yo : s.ye;
    const QString message =
        yoFewer ? QStringLiteral("%1 написано через ё, а в других местах (%2) через е: %3")
                      .arg(Quoted(s.yoForm)).arg(s.ye.size()).arg(Quoted(s.yeForm))
                : QStringLiteral("%1 написано через е, а в других местах (%2) через ё: %3")
                      .arg(Quoted(s.yeForm)).arg(s.yo.size()).arg(Quoted(s.yoForm));
    for (const Place& p : odd)
      out.append({texts[p.text].monster, texts[p.text].page, CheckId::YoConsistency, message, p.start, p.length});
  }
}

bool FindingBefore(const Finding& a, const Finding& b) {
  return std::tie(a.check, a.start) < std::tie(b.check, b.start);
}

}  // namespace

QList<Finding> CheckPage(const CheckContext& context, int monster, Page page, QStringView english, QStringView russian,
                         CheckSet which) {
  QList<Finding> out;
  const TextScan scan = Scan(russian);
  CheckScanned(context, {monster, page, english, russian, scan, scan.words}, which, out);
  return out;
}

namespace {

struct WorkPage {
  int monster;
  Page page;
  QStringView en;
  QStringView ru;
};

std::vector<WorkPage> PagesOf(const WorkTexts& work) {
  std::vector<WorkPage> pages;
  if (!work.note.isEmpty()) pages.push_back({-1, Page::Note, QStringView(), work.note});
  for (int i = 0; i < work.monsters.size(); ++i) {
    if (i == FixedMonster) continue;
    const MonsterTexts& m = work.monsters[i];
    if (!m.russianMale.isEmpty()) pages.push_back({i, Page::Male, m.englishMale, m.russianMale});
    if (!m.russianFemale.isEmpty()) pages.push_back({i, Page::Female, m.englishFemale, m.russianFemale});
  }
  return pages;
}

}  // namespace

QList<Finding> CheckYo(const WorkTexts& work) {
  std::vector<YoText> texts;
  for (const WorkPage& p : PagesOf(work)) texts.push_back({p.monster, p.page, p.ru, YoWords(Scan(p.ru).words)});
  QList<Finding> out;
  CheckYoScanned(texts, out);
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return std::tuple(a.monster, a.page, a.start) < std::tuple(b.monster, b.page, b.start);
  });
  return out;
}

QList<Finding> CheckWork(const CheckContext& context, const WorkTexts& work, CheckSet which) {
  const std::vector<WorkPage> pages = PagesOf(work);
  const bool yoOn = which.Has(CheckId::YoConsistency);
  std::vector<QList<Finding>> found(pages.size());
  std::vector<YoText> texts;
  if (yoOn) texts.reserve(pages.size());
  bool anyYo = false;
  for (size_t k = 0; k < pages.size(); ++k) {
    const WorkPage& p = pages[k];
    const TextScan scan = Scan(p.ru);
    CheckScanned(context, {p.monster, p.page, p.en, p.ru, scan, scan.words}, which, found[k]);
    if (!yoOn) continue;
    // The words with е matter only once some word has ё: pages before the
    // first one are scanned again then, which a work with any ё at all
    // meets early, and one without never.
    if (!anyYo && std::any_of(scan.words.begin(), scan.words.end(), [](const Word& w) { return w.yo; })) {
      anyYo = true;
      for (size_t j = 0; j < k; ++j) texts[j].words = YoWords(Scan(pages[j].ru).words);
    }
    texts.push_back({p.monster, p.page, p.ru, anyYo ? YoWords(scan.words) : Words()});
  }
  if (yoOn) {
    QList<Finding> yo;
    CheckYoScanned(texts, yo);
    if (!yo.isEmpty()) {
      // Back to their pages, in the order of check and place there.
      QHash<std::pair<int, int>, size_t> pageOf;
      for (size_t k = 0; k < pages.size(); ++k) pageOf.insert({pages[k].monster, int(pages[k].page)}, k);
      QSet<size_t> touched;
      for (const Finding& f : yo) {
        const size_t k = pageOf.value({f.monster, int(f.page)});
        found[k].append(f);
        touched.insert(k);
      }
      for (size_t k : touched) std::stable_sort(found[k].begin(), found[k].end(), FindingBefore);
    }
  }
  QList<Finding> all;
  for (const QList<Finding>& f : found) all += f;
  return all;
}

QList<LetterSpan> MixedScriptLetters(QStringView text) {
  QList<LetterSpan> spans;
  for (const Word& w : Scan(text).words) {
    if ((w.scripts & (Cyrillic | Latin)) != (Cyrillic | Latin)) continue;
    int latin = 0, cyrillic = 0;
    for (qsizetype i = w.start; i < w.start + w.length; ++i) {
      const quint8 s = LetterScript(text[i]);
      latin += s == Latin;
      cyrillic += s == Cyrillic;
    }
    const quint8 stray = latin <= cyrillic ? Latin : Cyrillic;
    for (qsizetype i = w.start; i < w.start + w.length; ++i) {
      if (LetterScript(text[i]) != stray) continue;
      if (!spans.isEmpty() && spans.back().start + spans.back().length == i)
        ++spans.back().length;
      else
        spans.append({i, 1});
    }
  }
  return spans;
}
