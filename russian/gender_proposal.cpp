/*
 * Turns the Russian description of one sex into proposed changes toward the other sex, guided by
 * how the two English texts differ. CompareEnglish sorts an English pair into Same, Pronouns,
 * SomePronouns or Other by comparing token lists. ProposeGenderChanges walks the Russian
 * sentences, pairing each with its English sentence when all three texts have equal counts. In
 * each sentence it collects pronoun swaps and agreeing words as GenderChange records. WithChanges
 * then applies a list of such changes to the text.
 */
#include "russian/gender_proposal.h"

#include <algorithm>

#include "spell/spell_engine.h"

namespace {

int PronounSex(QStringView lower) {
  // 1 male, 2 female, 0 neither.
  for (const char16_t* w : {u"he", u"him", u"his", u"himself"})
    if (lower == QStringView(w)) return 1;
  for (const char16_t* w : {u"she", u"her", u"hers", u"herself"})
    if (lower == QStringView(w)) return 2;
  return 0;
}

QStringList EnglishWords(QStringView text) {
  QStringList words;
  // Words and numbers are compared lower-cased and every other token by its raw text. Thus "He"
  // and "he" match, but differing punctuation makes the texts differ.
  for (const RussianToken& t : Tokens(text)) words += t.kind == RussianToken::Word || t.kind == RussianToken::Number
                                                       ? t.lower
                                                       : text.mid(t.start, t.length).toString();
  return words;
}

}  // namespace

EnglishChange CompareEnglish(QStringView from, QStringView to, Sex fromSex) {
  const QStringList a = EnglishWords(from), b = EnglishWords(to);
  if (a == b) return EnglishChange::Same;
  // A pronoun swap keeps the token count, so any count difference means other words changed.
  if (a.size() != b.size()) return EnglishChange::Other;
  // The codes match PronounSex: male 1 gives toCode 2, and female 2 gives toCode 1.
  const int fromCode = fromSex == Sex::Male ? 1 : 2, toCode = 3 - fromCode;
  bool left = false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) {
      // A pronoun of the first sex left unchanged in both texts marks another person. For "He
      // hates him." against "She hates him.", the kept "him" makes the result SomePronouns.
      left = left || PronounSex(a[i]) == fromCode;
      continue;
    }
    // Every differing token must be a first-sex pronoun turned into an other-sex pronoun. "king"
    // against "queen" gives Other.
    if (PronounSex(a[i]) != fromCode || PronounSex(b[i]) != toCode) return EnglishChange::Other;
  }
  return left ? EnglishChange::SomePronouns : EnglishChange::Pronouns;
}

QList<GenderChange> ProposeGenderChanges(QStringView englishFrom, QStringView englishTo, QStringView russianFrom,
                                         Sex fromSex, SpellEngine* engine) {
  QList<GenderChange> changes;
  const QList<TextSpan> from = SentenceSpans(englishFrom), to = SentenceSpans(englishTo);
  const QList<TextSpan> russian = SentenceSpans(russianFrom);
  // One for one when the three texts have as many sentences; else the
  // English as a whole stands for every Russian sentence.
  const bool aligned = from.size() == to.size() && from.size() == russian.size();
  const EnglishChange whole = CompareEnglish(englishFrom, englishTo, fromSex);
  // When the whole English is identical, nothing is proposed, even when sentence boundaries
  // differ.
  if (whole == EnglishChange::Same) return changes;
  bool carried = false;
  for (qsizetype s = 0; s < russian.size(); ++s) {
    const EnglishChange kind = aligned ? CompareEnglish(englishFrom.mid(from[s].start, from[s].length),
                                                        englishTo.mid(to[s].start, to[s].length), fromSex)
                                       : whole;
    const QList<RussianToken> tokens = Tokens(russianFrom, russian[s]);
    if (kind == EnglishChange::Same) {
      // Resetting carried stops a subject carried from an earlier sentence from crossing a
      // sentence left unchanged.
      carried = false;
      continue;
    }
    // Unaligned sentences take the whole text's class, so they are sure only when the whole
    // English swapped every pronoun.
    const bool sentenceSure = kind == EnglishChange::Pronouns && (aligned || whole == EnglishChange::Pronouns);
    const auto add = [&](const RussianToken& t, const QString& form, bool sure) {
      const QString before = russianFrom.mid(t.start, t.length).toString();
      // InCaseOf gives the new form the letter case of the written word; "ЕГО" becomes "ЕЁ". A
      // form equal to the written word is not proposed.
      const QString after = InCaseOf(form, before);
      if (after == before) return;
      changes.append({{t.start, t.length}, before, after, russian[s], sure && sentenceSure});
    };
    bool quoted = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
      const RussianToken& t = tokens[i];
      // Quote tokens toggle the flag, so pronouns inside quoted speech are skipped. The quote mark
      // itself is never a Word.
      if (t.kind == RussianToken::Quote) quoted = !quoted;
      if (quoted || t.kind != RussianToken::Word) continue;
      // The folded previous token is passed only when it is a word, letting a preposition before
      // "ней" choose the case.
      const QString previous = i > 0 && tokens[i - 1].kind == RussianToken::Word ? FoldedYo(tokens[i - 1].lower) : QString();
      if (const auto p = PronounInOtherSex(FoldedYo(t.lower), previous, fromSex)) add(t, p->form, p->sure);
    }
    // Agreeing words are looked for in fromSex for both the subject and the words. Their sure flag
    // is further limited by sentenceSure in add.
    for (const AgreeingWord& w : AgreeingWords(engine, tokens, fromSex, fromSex, true, carried))
      add(tokens[w.token], w.form, w.sure);
  }
  // Pronouns are appended before the agreeing words of the same sentence, so the list is sorted
  // back into text order.
  std::sort(changes.begin(), changes.end(),
            [](const GenderChange& a, const GenderChange& b) { return a.word.start < b.word.start; });
  return changes;
}

QString WithChanges(QStringView text, const QList<GenderChange>& changes) {
  QList<GenderChange> sorted = changes;
  // Replacing from the end keeps earlier offsets valid even when a form changes length. For
  // example, "Он" → "Она" adds one letter and shifts only later text.
  std::sort(sorted.begin(), sorted.end(),
            [](const GenderChange& a, const GenderChange& b) { return a.word.start > b.word.start; });
  QString out = text.toString();
  for (const GenderChange& c : sorted) {
    // A change whose span runs past the text, or whose text no longer equals before, is skipped. A
    // second change on an already replaced span is skipped this way too.
    if (c.word.End() > out.size() || QStringView(out).mid(c.word.start, c.word.length) != c.before) continue;
    out.replace(c.word.start, c.word.length, c.after);
  }
  return out;
}
