#include "checks/gender_check.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "russian/gender_forms.h"
#include "russian/russian_text.h"

namespace {

// The check runs over every text of the work at each full check, so it
// walks the characters itself and tokenises only the clauses around a
// subject pronoun, where words may agree with it.

struct EnglishPronouns {
  bool male = false, female = false, thing = false;
};

EnglishPronouns PronounsOf(QStringView english) {
  EnglishPronouns p;
  const auto is = [](QStringView w, const char16_t* x) { return w.compare(QStringView(x), Qt::CaseInsensitive) == 0; };
  for (qsizetype i = 0; i < english.size();) {
    if (!IsWordLetter(english[i])) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    bool ascii = true;
    while (i < english.size() && IsWordLetter(english[i])) ascii = ascii && english[i++].unicode() < 0x80;
    if (i - start > 7) continue;
    const QStringView w = english.mid(start, i - start);
    if (ascii) {
      // Most words: in small letters in place, compared with their lengths known.
      char16_t lower[7];
      for (qsizetype k = 0; k < w.size(); ++k) lower[k] = w[k].unicode() | 0x20;
      const std::u16string_view l(lower, size_t(w.size()));
      p.male = p.male || l == u"he" || l == u"him" || l == u"his" || l == u"himself";
      p.female = p.female || l == u"she" || l == u"her" || l == u"hers" || l == u"herself";
      p.thing = p.thing || l == u"it" || l == u"its" || l == u"itself";
      continue;
    }
    p.male = p.male || is(w, u"he") || is(w, u"him") || is(w, u"his") || is(w, u"himself");
    p.female = p.female || is(w, u"she") || is(w, u"her") || is(w, u"hers") || is(w, u"herself");
    p.thing = p.thing || is(w, u"it") || is(w, u"its") || is(w, u"itself");
  }
  return p;
}

QString Quoted(const QString& s) { return u"«"_qs + s + u"»"_qs; }

bool IsClauseBound(QChar c) {
  switch (c.unicode()) {
    case u'.': case u'!': case u'?': case u'…': case u',': case u';': case u':': case u'(': case u')':
    case u'—': case u'–': case u'\r': case u'\n':
      return true;
    default:
      return false;
  }
}

bool IsQuote(QChar c) {
  switch (c.unicode()) {
    case u'«': case u'»': case u'"': case u'„': case u'“': case u'”':
      return true;
    default:
      return false;
  }
}

// Whether a word starting with c may be a pronoun of the tables: each has
// two to four letters and starts with "о", "е" or "н" (as folded).
bool MayBePronoun(QChar c) {
  switch (c.unicode()) {
    case u'о': case u'О': case u'е': case u'Е': case u'ё': case u'Ё': case u'н': case u'Н':
      return true;
    default:
      return false;
  }
}

// The sentences of text whose English sentence (one for one) says "it";
// all of them when the sentences do not stand one for one.
QList<TextSpan> ThingSentences(QStringView english, QStringView russian) {
  const QList<TextSpan> en = SentenceSpans(english);
  // One sentence more than the English is enough to know they do not stand
  // one for one: a long text is not split to its end.
  const QList<TextSpan> ru = SentenceSpans(russian, en.size() + 1);
  if (en.size() != ru.size()) return {{0, russian.size()}};
  QList<TextSpan> out;
  for (qsizetype s = 0; s < ru.size(); ++s)
    if (PronounsOf(english.mid(en[s].start, en[s].length)).thing) out.append(ru[s]);
  return out;
}

}  // namespace

void CheckGender(const CheckContext& context, int monster, Page page, QStringView english, QStringView russian,
                 QList<Finding>& out) {
  if (page == Page::Note) return;
  const EnglishPronouns whole = PronounsOf(english);
  if (whole.male == whole.female) return;
  const Sex sex = whole.female ? Sex::Female : Sex::Male;
  const Sex wrong = OtherSex(sex);
  const qsizetype first = out.size();
  // Made only when a pronoun is found: sound texts seldom have one.
  std::optional<QList<TextSpan>> things;
  const auto inThing = [&](qsizetype at) {
    if (!whole.thing) return false;
    if (!things) things = ThingSentences(english, russian);
    return std::any_of(things->begin(), things->end(), [&](const TextSpan& s) { return at >= s.start && at < s.End(); });
  };
  bool quoted = false;
  qsizetype clauseDone = -1;  // the end of the last clause looked at for agreement
  QString lastWord, lastMessage;
  // The word before, for the case of "ней": folded only when a pronoun
  // follows it (most words are no pronoun, and pronouns are short).
  TextSpan previous;
  char16_t wordBuffer[4], previousBuffer[6];
  for (qsizetype i = 0; i < russian.size();) {
    const QChar c = russian[i];
    if (!IsWordLetter(c)) {
      if (IsQuote(c)) quoted = !quoted;
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < russian.size() && (IsWordLetter(russian[i]) || (russian[i] == u'-' && i + 1 < russian.size() && IsWordLetter(russian[i + 1]))))
      ++i;
    const qsizetype length = i - start;
    const TextSpan before = previous;
    previous = length > 6 ? TextSpan() : TextSpan{start, length};
    if (quoted || length > 4 || !MayBePronoun(c)) continue;
    const QStringView folded = FoldedInto(russian.mid(start, length), wordBuffer);
    if (IsPersonalPronoun(folded, wrong) && !inThing(start)) {
      const QStringView beforeFolded =
          before.length ? FoldedInto(russian.mid(before.start, before.length), previousBuffer) : QStringView();
      if (const std::optional<OtherForm> form = PronounInOtherSex(folded, beforeFolded, wrong)) {
        // A wrong pronoun is seldom alone in its text: its message is made once.
        const QStringView word = russian.mid(start, length);
        if (word != lastWord) {
          lastWord = word.toString();
          lastMessage = (sex == Sex::Female ? u"Английский текст говорит о ней (she, her), а здесь %1: нужно %2"_qs
                                            : u"Английский текст говорит о нём (he, him, his), а здесь %1: нужно %2"_qs)
                            .arg(Quoted(lastWord), Quoted(InCaseOf(form->form, word)));
        }
        out.append({monster, page, CheckId::Gender, lastMessage, start, length});
      }
    }
    if (!IsSubjectPronoun(folded, sex) || start < clauseDone || !context.Engine()) continue;
    // The pronoun's clause, and the words in it that agree with the pronoun.
    qsizetype from = start, to = i;
    while (from > 0 && !IsClauseBound(russian[from - 1])) --from;
    while (to < russian.size() && !IsClauseBound(russian[to])) ++to;
    clauseDone = to;
    const QList<RussianToken> tokens = Tokens(russian, {from, to - from});
    bool carried = false;
    for (const AgreeingWord& w : AgreeingWords(context.Engine(), tokens, sex, wrong, false, carried)) {
      if (!w.sure) continue;
      const RussianToken& t = tokens[w.token];
      const QString word = russian.mid(t.start, t.length).toString();
      out.append({monster, page, CheckId::Gender,
                  u"Слово %1 не согласовано с %2: нужно %3"_qs.arg(
                      Quoted(word), Quoted(sex == Sex::Female ? u"она"_qs : u"он"_qs), Quoted(InCaseOf(w.form, word))),
                  t.start, t.length});
    }
  }
  std::stable_sort(out.begin() + first, out.end(), [](const Finding& a, const Finding& b) { return a.start < b.start; });
}
