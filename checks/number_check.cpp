#include "checks/number_check.h"

#include "russian/numerals.h"
#include "russian/russian_text.h"
#include "spell/spell_engine.h"

namespace {

// The word starting at i (letters, inner hyphens), or an empty span.
TextSpan WordAt(QStringView text, qsizetype i) {
  if (i >= text.size() || !IsWordLetter(text[i])) return {i, 0};
  qsizetype end = i;
  while (end < text.size() && (IsWordLetter(text[end]) || (text[end] == u'-' && end + 1 < text.size() && IsWordLetter(text[end + 1]))))
    ++end;
  return {i, end - i};
}

}  // namespace

void CheckNumberAgreement(const CheckContext& context, int monster, Page page, QStringView russian,
                          QList<Finding>& out) {
  SpellEngine* engine = context.Engine();
  if (!engine || !engine->IsOn()) return;
  // One walk over the characters: this runs over every text of the work.
  for (qsizetype i = 0; i < russian.size();) {
    const QChar c = russian[i];
    TextSpan numeral{i, 0};
    NumeralClass kind = NumeralClass::None;
    // A letter is never a digit: told first, as the commoner and the
    // cheaper to tell.
    if (IsWordLetter(c)) {
      const TextSpan w = WordAt(russian, i);
      numeral = w;
      i = w.End();
      // Numeral words are 3 to 12 letters long.
      // Every numeral word starts with one of these letters and ends with another.
      const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'А' && u <= u'Я' ? char16_t(u + 32) : u;
      };
      const auto first = [](char16_t u) {
        return u == u'о' || u == u'д' || u == u'т' || u == u'ч' || u == u'п' || u == u'ш' || u == u'с' || u == u'в';
      };
      const auto last = [](char16_t u) {
        return u == u'н' || u == u'а' || u == u'о' || u == u'е' || u == u'и' || u == u'ь' || u == u'к' || u == u'т';
      };
      if (w.length >= 3 && w.length <= 12 && first(lower(russian[w.start])) && last(lower(russian[w.End() - 1])))
      {
        char16_t buffer[12];
        kind = ClassOfNumeralWord(FoldedInto(russian.mid(w.start, w.length), buffer));
      }
    } else if (c.isDigit()) {
      // A number glued to what stands before it ("x5", "3-5") is no count.
      const bool glued = i > 0 && !russian[i - 1].isSpace() && russian[i - 1] != u'(';
      qsizetype end = i;
      while (end < russian.size() && (russian[end].isDigit() || ((russian[end] == u',' || russian[end] == u'.' ||
                                                                  russian[end] == u' ' || russian[end] == QChar::Nbsp) &&
                                                                 end + 1 < russian.size() && russian[end + 1].isDigit())))
        ++end;
      numeral.length = end - i;
      i = end;
      if (!glued) kind = ClassOfDigits(russian.mid(numeral.start, numeral.length));
    } else {
      ++i;
      continue;
    }
    if (kind == NumeralClass::None) continue;
    // The noun after one plain space.
    if (i + 1 >= russian.size() || (russian[i] != u' ' && russian[i] != QChar::Nbsp)) continue;
    const TextSpan noun = WordAt(russian, i + 1);
    if (noun.length < 2) continue;
    const QString word = russian.mid(noun.start, noun.length).toString();
    const std::pair<QString, int> key(word.toLower(), int(kind));
    auto verdict = context.Verdicts().byNoun.constFind(key);
    if (verdict == context.Verdicts().byNoun.cend())
      verdict = context.Verdicts().byNoun.insert(key, NounAfterNumeral(*engine, key.first, kind));
    const std::optional<NumeralMismatch>& m = *verdict;
    if (!m) continue;
    const QString after = russian.mid(numeral.start, numeral.length).toString();
    out.append({monster, page, CheckId::NumberAgreement,
                m->expected.isEmpty()
                    ? u"После «%1» слово «%2» не в той форме: нужен %3"_qs.arg(after, word, m->wanted)
                    : u"После «%1» слово «%2» не в той форме: нужно «%3»"_qs.arg(after, word, InCaseOf(m->expected, word)),
                noun.start, noun.length});
  }
}
