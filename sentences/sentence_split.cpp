#include "sentences/sentence_split.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Abbreviations, case-folded and written without spaces, after which the
// Unicode rules end a sentence when a capital follows but a reader does not:
// titles and words that stand before a name. Words that as often end a
// sentence ("etc.", "г." of a year, "Jr.") are left out: a sentence cut in
// two costs a match, two sentences taken for one cost only its score.
const QSet<QString>& Abbreviations() {
  static const QSet<QString> list = [] {
    QSet<QString> set;
    for (const char16_t* word :
         {u"mr.", u"mrs.", u"ms.", u"dr.", u"st.", u"mt.", u"ft.", u"prof.", u"capt.", u"col.", u"gen.",
          u"lt.", u"sgt.", u"rev.", u"gov.", u"sen.", u"e.g.", u"i.e.", u"cf.", u"vs.", u"viz.", u"approx.",
          u"no.", u"fig.", u"vol.", u"ch.", u"p.", u"pp.",
          u"т.е.", u"т.к.", u"т.н.", u"т.ч.", u"и.о.", u"им.", u"ул.", u"св.", u"см.", u"ср.", u"напр.",
          u"проф.", u"акад.", u"гр.", u"тов.", u"ген.", u"кап.", u"полк.", u"рис.", u"гл.", u"стр.", u"ок."})
      set.insert(QString::fromUtf16(word));
    return set;
  }();
  return list;
}

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085);
}

// The last run of non-space characters of segment, with opening brackets
// and quotes before it taken off.
QStringView LastRun(QStringView segment) {
  qsizetype end = segment.size();
  while (end > 0 && segment[end - 1].isSpace()) --end;
  qsizetype start = end;
  while (start > 0 && !segment[start - 1].isSpace()) --start;
  while (start < end && (segment[start].category() == QChar::Punctuation_Open ||
                         segment[start].category() == QChar::Punctuation_InitialQuote || segment[start] == u'"' ||
                         segment[start] == u'\''))
    ++start;
  return segment.mid(start, end - start);
}

// The sentence before a bound the Unicode rules found goes on past it: it
// ends in an abbreviation of the list or an initial ("A.", "Т."; not "I.",
// and no lower-case letter: "…и я." ends a sentence).
bool EndsInAbbreviation(QStringView segment) {
  const QStringView last = LastRun(segment);
  if (last.size() < 2 || last.back() != u'.') return false;
  if (last.size() == 2 && last[0].isUpper() && last[0] != u'I') return true;
  const QString key = last.toString().toCaseFolded();
  if (Abbreviations().contains(key)) return true;
  // "т. е.": the run before it, a letter and a full stop, joined to it.
  const QStringView before = LastRun(segment.first(last.data() - segment.data()));
  if (before.size() == 2 && before[0].isLetter() && before[1] == u'.')
    return Abbreviations().contains(before.toString().toCaseFolded() + key);
  return false;
}

// What follows a bound starts in lower case ("\"Run!\" he cried."): the
// Unicode rules end a sentence after "!" or "?" whatever follows, a reader
// does not.
bool GoesOnInLowerCase(QStringView rest) {
  for (QChar c : rest) {
    if (c.isSpace() || c.isPunct()) continue;
    return c.isLower();
  }
  return false;
}

void AddTrimmed(QStringView text, qsizetype start, qsizetype end, QList<SentenceSpan>& out) {
  while (start < end && text[start].isSpace()) ++start;
  while (end > start && text[end - 1].isSpace()) --end;
  if (end > start) out.append({start, end - start});
}

void SplitLine(QStringView text, qsizetype lineStart, qsizetype lineEnd, qsizetype atMost, QList<SentenceSpan>& out) {
  const QStringView line = text.mid(lineStart, lineEnd - lineStart);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, line.data(), line.size());
  qsizetype from = 0;
  for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
    // After an abbreviation the next segment is this sentence's rest.
    if (to < line.size() && (EndsInAbbreviation(line.mid(from, to - from)) || GoesOnInLowerCase(line.mid(to))))
      continue;
    AddTrimmed(text, lineStart + from, lineStart + to, out);
    if (out.size() >= atMost) return;
    from = to;
  }
  if (from < line.size()) AddTrimmed(text, lineStart + from, lineEnd, out);
}

}  // namespace

QList<SentenceSpan> SplitSentences(QStringView text) { return SplitSentences(text, text.size() + 1); }

QList<SentenceSpan> SplitSentences(QStringView text, qsizetype atMost) {
  QList<SentenceSpan> out;
  qsizetype lineStart = 0;
  for (qsizetype at = 0; at <= text.size() && out.size() < atMost; ++at) {
    if (at < text.size() && !IsLineBreak(text[at])) continue;
    if (at > lineStart) SplitLine(text, lineStart, at, atMost, out);
    lineStart = at + 1;
  }
  return out;
}

QStringList SentenceTexts(QStringView text) {
  QStringList out;
  for (const SentenceSpan& s : SplitSentences(text)) out.append(text.mid(s.start, s.length).toString());
  return out;
}

qsizetype SentenceAt(const QList<SentenceSpan>& spans, qsizetype position) {
  const auto after = std::upper_bound(spans.begin(), spans.end(), position,
                                      [](qsizetype p, const SentenceSpan& s) { return p < s.start; });
  if (after == spans.begin()) return -1;
  const auto span = after - 1;
  return position <= span->end() ? span - spans.begin() : -1;
}
