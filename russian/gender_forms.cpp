/*
 * Turns Russian pronouns, past-tense verbs, and short and full adjectives into their forms for the
 * other sex, and finds the words in a tokenized text that agree with a subject pronoun. Pronouns
 * come from a fixed table. Verb and adjective forms are built as candidates from their endings,
 * and a candidate is kept only when the spell engine accepts both forms and links them through its
 * stems. AgreeingWords walks the text clause by clause: it finds the pronoun, then converts words
 * after it until another possible subject appears. With carry on, a clause without a pronoun can
 * inherit the last one.
 */
#include "russian/gender_forms.h"

#include <QSet>
#include <span>
#include <string_view>

#include "spell/spell_engine.h"

namespace {

// The pronoun pairs, folded. A preposition before "ней" says its case.
struct PronounRow {
  // Forms are folded, with е for ё; WithYo restores ё when a form is returned.
  const char16_t* male;
  const char16_t* female;
  // Whether the male-to-female change is certain. It is false where the male form has other
  // readings.
  bool sureToFemale;
  // Whether the female-to-male change is certain.
  bool sureToMale;
};
// PronounInOtherSex searches these rows in order, so for a form listed twice the first row wins.
// Male "ним" gives "ней" rather than "нею", "им" gives "ей" (unsure), female "ей" gives "ему", and
// "самой" gives "самого".
constexpr PronounRow Pronouns[] = {
    {u"он", u"она", true, true},
    {u"его", u"ее", true, true},
    {u"него", u"нее", true, true},
    {u"ему", u"ей", true, true},
    {u"нему", u"ней", true, false},
    {u"ним", u"ней", true, false},
    {u"нем", u"ней", true, false},
    {u"им", u"ей", false, false},   // "им" is also "to them"; "ей" is also "by her"
    {u"ним", u"нею", true, true},
    {u"им", u"ею", true, true},
    {u"сам", u"сама", true, true},
    {u"самого", u"самой", false, false},
    {u"самому", u"самой", false, false},
    {u"самим", u"самой", false, false},
    {u"самом", u"самой", false, false},
};

// "ней" by the preposition before it.
const char16_t* MaleOfNej(QStringView previous) {
  // A dative preposition makes male "нему", a prepositional one "нём", and an instrumental one
  // "ним".
  static const QSet<QString> dative{u"к"_qs, u"ко"_qs, u"по"_qs, u"навстречу"_qs, u"благодаря"_qs};
  static const QSet<QString> prepositional{u"о"_qs, u"об"_qs, u"обо"_qs, u"в"_qs, u"во"_qs, u"на"_qs, u"при"_qs};
  static const QSet<QString> instrumental{u"с"_qs,     u"со"_qs,   u"над"_qs,    u"надо"_qs,  u"под"_qs,
                                          u"подо"_qs,  u"перед"_qs, u"передо"_qs, u"за"_qs,    u"между"_qs};
  const QString p = previous.toString();
  if (dative.contains(p)) return u"нему";
  if (prepositional.contains(p)) return u"нем";
  if (instrumental.contains(p)) return u"ним";
  // For any other preceding word, or none, the caller falls back to an unsure guess.
  return nullptr;
}

// Only the three table forms written with ё are mapped; every other folded form is already its
// written spelling.
QString WithYo(const QString& folded) {
  // The forms are kept folded in the table; what the texts write is ё.
  if (folded == u"ее") return u"её"_qs;
  if (folded == u"нее") return u"неё"_qs;
  if (folded == u"нем") return u"нём"_qs;
  return folded;
}

// Applied to the engine's stems to recognise a verb's infinitive lemma, which covers reflexive
// endings as well.
bool IsInfinitive(const QString& s) {
  for (const char16_t* e : {u"ть", u"ти", u"чь", u"ться", u"тись", u"чься"})
    if (s.endsWith(QStringView(e))) return true;
  return false;
}

bool AnyInfinitive(const QStringList& stems) {
  for (const QString& s : stems)
    if (IsInfinitive(s)) return true;
  return false;
}

bool IsVowel(QChar c) { return QStringView(u"аеёиоуыэюя").contains(c); }
// Tests only the lower-case range а..я, so capitals, Latin letters and ё are never consonants
// here.
bool IsRussianConsonant(QChar c) { return c >= u'а' && c <= u'я' && !IsVowel(c) && c != u'ь' && c != u'ъ' && c != u'й'; }

// The last е of s as ё.
QString LastEAsYo(const QString& s) {
  // With no е the word comes back unchanged, so this candidate may repeat another one.
  const qsizetype at = s.lastIndexOf(u'е');
  if (at < 0) return s;
  QString t = s;
  t[at] = u'ё';
  return t;
}

QString YoAsE(QString s) { return s.replace(u'ё', u'е'); }

// male and female are the two past forms of one verb: both accepted, and
// the dictionary gives them one infinitive, or knows each as a word of its
// own ("шёл", "шла"), or gives male as female's stem where female is male
// with "ла" ("мог", "могла").
bool IsPastPair(SpellEngine& engine, const QString& male, const QString& female) {
  // Both forms must be accepted by the engine before their stems are compared.
  if (male.isEmpty() || female.isEmpty() || !engine.IsCorrect(male) || !engine.IsCorrect(female)) return false;
  const QStringList m = engine.Stems(male), f = engine.Stems(female);
  for (const QString& s : m)
    if (IsInfinitive(s) && f.contains(s)) return true;
  // Each form is its own sole stem, meaning the dictionary lists the two as separate words.
  if (m == QStringList{male} && f == QStringList{female}) return true;
  // The female form is the male one plus "ла", with ё read as е. For example, "мог" gives "могла"
  // and "пёк" gives "пекла".
  const bool appended = female == male + u"ла"_qs || female == YoAsE(male) + u"ла"_qs;
  // The male form must end in a consonant other than л and be its own only stem, while the female
  // form's stems include it.
  return appended && IsRussianConsonant(male.back()) && male.back() != u'л' && m == QStringList{male} &&
         f.contains(male);
}

bool IsAdjectiveLemma(const QString& s) {
  return s.size() > 3 && (s.endsWith(u"ый"_qs) || s.endsWith(u"ий"_qs) || s.endsWith(u"ой"_qs));
}

// male and female are the short forms of one adjective.
// male and female are the short forms of one adjective: the dictionary
// gives female an adjective as its stem, and male that one or itself; or it
// knows both as words of their own, female being male without its fleeting
// vowel ("хитёр", "хитра").
bool IsShortPair(SpellEngine& engine, const QString& male, const QString& female) {
  // The male form needs two letters and the female form three before any lookup.
  if (male.size() < 2 || female.size() < 3 || !engine.IsCorrect(male) || !engine.IsCorrect(female)) return false;
  const qsizetype n = male.size();
  // Fleeting vowel: "хитёр" has n=5 with ё at n-2, and left(3) + "р" + "а" gives "хитра". Both
  // forms must be their own sole stems.
  if (n >= 4 && QStringView(u"еёо").contains(male[n - 2]) && female == male.left(n - 2) + male.back() + u"а"_qs &&
      engine.Stems(male) == QStringList{male} && engine.Stems(female) == QStringList{female})
    return true;
  // A full feminine form ending in "ая" or "яя" is not a short form, and is left to
  // FullAdjectiveInOtherSex.
  if (female.endsWith(u"ая"_qs) || female.endsWith(u"яя"_qs)) return false;
  const QStringList m = engine.Stems(male);
  for (const QString& lemma : engine.Stems(female)) {
    if (!IsAdjectiveLemma(lemma)) continue;
    // When the male form is its own sole stem, any adjective lemma of the female form is enough.
    if (m == QStringList{male}) return true;
    for (const QString& s : m)
      if (YoAsE(s) == YoAsE(lemma)) return true;
  }
  return false;
}

}  // namespace

std::optional<OtherForm> PronounInOtherSex(QStringView folded, QStringView previousFolded, Sex sex) {
  // Female "ней" is decided by the preceding word before the table is searched. A known
  // preposition gives a sure form; anything else gives "ним", unsure.
  if (sex == Sex::Female && folded == u"ней") {
    if (const char16_t* m = MaleOfNej(previousFolded)) return OtherForm{WithYo(QString::fromUtf16(m)), true};
    return OtherForm{u"ним"_qs, false};
  }
  for (const PronounRow& r : Pronouns) {
    const QStringView from(sex == Sex::Male ? r.male : r.female);
    if (folded != from) continue;
    const QString to = QString::fromUtf16(sex == Sex::Male ? r.female : r.male);
    // Whether the change is sure is read from the column of the direction being converted.
    return OtherForm{WithYo(to), sex == Sex::Male ? r.sureToFemale : r.sureToMale};
  }
  return std::nullopt;
}

bool IsSubjectPronoun(QStringView folded, Sex sex) {
  return sex == Sex::Male ? folded == QStringView(u"он", 2) : folded == QStringView(u"она", 3);
}

bool IsPersonalPronoun(QStringView folded, Sex sex) {
  // Asked of every short word of every text at each full check: compared
  // with their lengths known.
  static constexpr std::u16string_view male[] = {u"он", u"его", u"него", u"ему", u"нему", u"ним", u"нем"};
  static constexpr std::u16string_view female[] = {u"она", u"ее", u"нее", u"ей", u"ней", u"нею"};
  // No form in either list is longer than four letters, so longer words fail before any
  // comparison.
  if (folded.size() > 4) return false;
  const std::u16string_view word(folded.utf16(), size_t(folded.size()));
  for (const std::u16string_view w : sex == Sex::Male ? std::span<const std::u16string_view>(male)
                                                      : std::span<const std::u16string_view>(female))
    if (word == w) return true;
  return false;
}

std::optional<QString> PastTenseInOtherSex(SpellEngine& engine, const QString& w, Sex sex) {
  // With the engine off nothing is converted, since every candidate needs its confirmation.
  if (!engine.IsOn() || w.size() < 2) return std::nullopt;
  QStringList candidates;
  if (sex == Sex::Male) {
    // Reflexive: "вернулся" gives "верну" + "лась". The length check keeps very short words out.
    if (w.endsWith(u"лся"_qs) && w.size() > 4) {
      candidates << w.left(w.size() - 3) + u"лась"_qs;
    } else if (w.endsWith(u"ёл"_qs)) {
      const QString base = w.left(w.size() - 2);
      candidates << base + u"ла"_qs << base + u"ела"_qs;
    } else if (w.endsWith(u'л') && w.size() >= 2 && IsVowel(w[w.size() - 2])) {
      candidates << w + u"а"_qs;
    } else if (w.size() >= 3 && IsRussianConsonant(w.back())) {
      candidates << YoAsE(w) + u"ла"_qs << w + u"ла"_qs;
    }
    // The first candidate confirmed as a pair wins, so the order of the candidates sets the
    // preference.
    for (const QString& f : candidates)
      if (IsPastPair(engine, w, f)) return f;
  } else {
    if (w.endsWith(u"лась"_qs) && w.size() > 5) {
      // "вернулась" becomes "верну" + "лся".
      candidates << w.left(w.size() - 4) + u"лся"_qs;
    } else if (w.endsWith(u"ла"_qs) && w.size() >= 3) {
      const QString base = w.left(w.size() - 2);
      // From "пекла" the base is "пек", and the candidates are "пёкл", "пекл", then (к is a
      // consonant) "пекёл", "пёк" and "пек"; "пёк" is the one confirmed. "шла" reaches "шёл" the
      // same way.
      candidates << LastEAsYo(base) + u"л"_qs << base + u"л"_qs;
      if (IsRussianConsonant(base.back())) candidates << base + u"ёл"_qs << LastEAsYo(base) << base;
    }
    for (const QString& m : candidates)
      if (IsPastPair(engine, m, w)) return m;
  }
  return std::nullopt;
}

std::optional<QString> ShortAdjectiveInOtherSex(SpellEngine& engine, const QString& w, Sex sex) {
  if (!engine.IsOn() || w.size() < 3) return std::nullopt;
  QStringList candidates;
  if (sex == Sex::Male) {
    // Male short forms end in a consonant, as in "хитёр" or "силён".
    if (!IsRussianConsonant(w.back())) return std::nullopt;
    candidates << YoAsE(w) + u"а"_qs << w + u"а"_qs;
    const QChar before = w[w.size() - 2];
    // The fleeting vowel is dropped: "умён" gives "умна".
    if (before == u'е' || before == u'ё' || before == u'о') candidates << w.left(w.size() - 2) + w.back() + u"а"_qs;
    // Soft stems: "силён" gives "сил" + "ьна", that is "сильна".
    if (w.endsWith(u"ён"_qs) || w.endsWith(u"ен"_qs)) candidates << w.left(w.size() - 2) + u"ьна"_qs;
    for (const QString& f : candidates)
      if (IsShortPair(engine, w, f)) return f;
  } else {
    // Female short forms end in а but not in ая; full forms are handled elsewhere.
    if (!w.endsWith(u'а') || w.endsWith(u"ая"_qs)) return std::nullopt;
    const QString stem = w.left(w.size() - 1);
    const QChar last = stem.back();
    const QString head = stem.left(stem.size() - 1);
    // From "хитра" the stem is "хитр", the head "хит" and the last letter "р", giving "хитр",
    // "хитер", "хитёр" and "хитор".
    candidates << stem << head + u"е"_qs + last << head + u"ё"_qs + last << head + u"о"_qs + last;
    // "сильна" gives "силён", then "силен".
    if (w.endsWith(u"ьна"_qs)) candidates << w.left(w.size() - 3) + u"ён"_qs << w.left(w.size() - 3) + u"ен"_qs;
    for (const QString& m : candidates)
      if (IsShortPair(engine, m, w)) return m;
  }
  return std::nullopt;
}

std::optional<QString> FullAdjectiveInOtherSex(SpellEngine& engine, const QString& w, Sex sex) {
  if (!engine.IsOn() || w.size() < 4) return std::nullopt;
  if (sex == Sex::Male) {
    // The male form must be an adjective lemma the engine gives as its own stem, which leaves out
    // inflected forms.
    if (!IsAdjectiveLemma(w) || !engine.Stems(w).contains(w)) return std::nullopt;
    const QString head = w.left(w.size() - 2);
    // The two-letter ending is replaced: "старый" gives "старая", then "старяя". A form is kept
    // only if its stems lead back to w.
    for (const QString& f : {head + u"ая"_qs, head + u"яя"_qs})
      if (engine.IsCorrect(f) && engine.Stems(f).contains(w)) return f;
  } else {
    if (!w.endsWith(u"ая"_qs) && !w.endsWith(u"яя"_qs)) return std::nullopt;
    // For female to male, the engine's stems are searched for an adjective lemma sharing w's head:
    // "старая" gives "старый".
    for (const QString& s : engine.Stems(w))
      if (IsAdjectiveLemma(s) && s.left(s.size() - 2) == w.left(w.size() - 2)) return s;
  }
  return std::nullopt;
}

namespace {

// Built once, on the first call. The words are folded, so callers pass folded text.
bool IsFunctionWord(const QString& folded) {
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char16_t* w :
         {u"в", u"во", u"на", u"с", u"со", u"к", u"ко", u"о", u"об", u"обо", u"от", u"ото", u"из", u"из-за",
          u"из-под", u"у", u"по", u"за", u"под", u"над", u"перед", u"при", u"про", u"для", u"без", u"до", u"через",
          u"между", u"среди", u"около", u"возле", u"после", u"вокруг", u"против", u"сквозь", u"мимо", u"и", u"а",
          u"но", u"или", u"либо", u"да", u"как", u"когда", u"если", u"хотя", u"пока", u"потому", u"так", u"то",
          u"ли", u"же", u"бы", u"не", u"ни", u"уже", u"еще", u"тоже", u"также", u"только", u"даже", u"очень",
          u"всегда", u"никогда", u"часто", u"иногда", u"почти", u"лишь", u"вот", u"здесь", u"там", u"тут",
          u"теперь", u"сейчас", u"потом", u"затем", u"снова", u"опять", u"вдруг", u"однажды", u"долго", u"давно",
          u"всю", u"всех", u"всем", u"всеми", u"его", u"ее", u"него", u"нее", u"ему", u"ей", u"ним", u"ней",
          u"нем", u"им", u"их", u"них", u"себя", u"себе", u"собой", u"свой", u"своя", u"свое", u"свои",
          u"своего", u"своей", u"своим", u"своих", u"свою", u"сам", u"сама", u"был", u"была", u"было",
          u"стал", u"стала", u"более", u"менее", u"самый", u"самая", u"весь", u"вся", u"где", u"туда", u"сюда",
          u"никого", u"ничего", u"всего", u"чем", u"ведь", u"лучше", u"хуже", u"больше", u"меньше"})
      s.insert(QString::fromUtf16(w));
    return s;
  }();
  return words.contains(folded);
}

// A clause that opens with one of these words neither inherits a carried pronoun nor clears the
// carry.
bool IsRelativeWord(const QString& folded) {
  static const QSet<QString> words{u"который"_qs, u"которая"_qs, u"которое"_qs, u"которые"_qs, u"которого"_qs,
                                   u"которой"_qs, u"которому"_qs, u"которым"_qs,  u"которых"_qs,  u"что"_qs,
                                   u"чтобы"_qs,   u"где"_qs,     u"куда"_qs,     u"откуда"_qs,   u"кто"_qs,
                                   u"чей"_qs,     u"чья"_qs,     u"чье"_qs,      u"чьи"_qs};
  return words.contains(folded);
}

// Whether token could be the subject of a verb after it: any word but the
// function words, verbs, adverbs and the dictionary's inflected forms (an
// oblique case, a plural); a word the dictionary lacks may be a name.
bool MayBeSubject(SpellEngine& engine, const RussianToken& t) {
  // Numbers may be subjects; other tokens that are not words never are.
  if (t.kind != RussianToken::Word) return t.kind == RussianToken::Number;
  const QString folded = FoldedYo(t.lower);
  if (IsFunctionWord(folded) || IsPersonalPronoun(folded, Sex::Male) || IsPersonalPronoun(folded, Sex::Female))
    return false;
  const QStringList stems = engine.Stems(t.lower);
  // A word the dictionary does not know may be a name, so it may be a subject.
  if (stems.isEmpty()) return true;
  if (AnyInfinitive(stems)) return false;
  // Only a word that is its own lemma qualifies; oblique cases and plurals have a different stem.
  if (!stems.contains(t.lower)) return false;
  // A masculine adjective lemma that has a feminine form counts as an adjective, not as a possible
  // subject.
  if (IsAdjectiveLemma(t.lower)) {
    const QString head = t.lower.left(t.lower.size() - 2);
    if (engine.IsCorrect(head + u"ая"_qs) || engine.IsCorrect(head + u"яя"_qs)) return false;
  }
  return true;
}

// A full adjective ends the predicate at the end of the tokens, before a token that is not a word,
// or before и, но, а or или.
bool EndsPredicate(const QList<RussianToken>& tokens, qsizetype i) {
  if (i + 1 >= tokens.size()) return true;
  const RussianToken& next = tokens[i + 1];
  if (next.kind != RussianToken::Word) return true;
  const QString f = FoldedYo(next.lower);
  return f == u"и" || f == u"но" || f == u"а" || f == u"или";
}

}  // namespace

QList<AgreeingWord> AgreeingWords(SpellEngine* engine, const QList<RussianToken>& tokens, Sex subjectSex, Sex wordSex,
                                  bool carry, bool& carried) {
  // With no engine, or with the engine off, no words are returned and carried is left untouched.
  QList<AgreeingWord> out;
  if (!engine || !engine->IsOn()) return out;
  // carried is both read and written, so one call's last clause can set the carry for the next
  // call.
  qsizetype start = 0;
  bool quoted = false;
  QList<AgreeingWord> pending;
  while (start < tokens.size()) {
    // One clause: up to a clause mark, quoted speech left out.
    qsizetype end = start;
    while (end < tokens.size() && tokens[end].kind != RussianToken::ClauseMark) ++end;
    QList<qsizetype> words;
    for (qsizetype i = start; i < end; ++i) {
      if (tokens[i].kind == RussianToken::Quote) {
        // quoted lives across clauses, so speech that spans a clause mark stays left out until its
        // closing quote.
        quoted = !quoted;
        continue;
      }
      if (!quoted) words.append(i);
    }
    qsizetype pronoun = -1;
    // Only the first subject pronoun of the clause counts.
    for (qsizetype k = 0; k < words.size() && pronoun < 0; ++k)
      if (IsSubjectPronoun(FoldedYo(tokens[words[k]].lower), subjectSex)) pronoun = k;
    const bool relative = !words.isEmpty() && tokens[words[0]].kind == RussianToken::Word &&
                          IsRelativeWord(FoldedYo(tokens[words[0]].lower));
    // A clause with no pronoun of its own inherits the carried one only when carry is on and the
    // clause does not open with a relative word.
    const bool inherits = carry && carried && pronoun < 0 && !relative;
    if (pronoun >= 0) {
      // "Старый и усталый, он ...": the adjectives of a clause of them alone
      // just before stand for the pronoun.
      out += pending;
    }
    // pending held the previous clause's adjectives. They were kept above only if this clause has
    // the pronoun, and are dropped here in every case.
    pending.clear();
    // Without carry, a clause with no pronoun is skipped whole.
    if (pronoun < 0 && !carry) {
      start = end + 1;
      continue;
    }
    // A clause with no pronoun is first read as a possible list of adjectives. Any word other than
    // и, но, а, очень or a full adjective ends that reading.
    bool adjectivesOnly = carry && pronoun < 0 && !relative && !words.isEmpty();
    QList<AgreeingWord> adjectives;
    bool subjectSeen = false;  // a word that could be another subject, since the pronoun or the clause's start
    bool agreed = false;       // a word agreeing with the pronoun since then
    for (qsizetype k = 0; k < words.size(); ++k) {
      const RussianToken& t = tokens[words[k]];
      if (k == pronoun) {
        // The pronoun resets subjectSeen, so words before it do not block the words after it.
        subjectSeen = false;
        continue;
      }
      if (adjectivesOnly && t.kind == RussianToken::Word) {
        const QString f = FoldedYo(t.lower);
        if (f == u"и" || f == u"но" || f == u"а" || f == u"очень")
          ;
        else if (const auto a = FullAdjectiveInOtherSex(*engine, t.lower, wordSex))
          adjectives.append({int(words[k]), AgreeingWord::Adjective, *a, true});
        else
          adjectivesOnly = false;
      }
      if (agreed && t.kind == RussianToken::Word) {
        // "утащил золото и убежал": a conjunction joins another predicate.
        const QString f = FoldedYo(t.lower);
        if (f == u"и" || f == u"но" || f == u"а" || f == u"или") subjectSeen = false;
      }
      if (t.kind != RussianToken::Word) {
        subjectSeen = subjectSeen || t.kind == RussianToken::Number;
        continue;
      }
      // There are three cases: after the pronoun with no other subject in between (sure), just
      // before the pronoun (sure), or in an inheriting clause before any other subject (unsure).
      bool sure = false;
      bool ours = false;
      if (pronoun >= 0 && k > pronoun && !subjectSeen) {
        ours = true;
        sure = true;
      } else if (pronoun >= 0 && k + 1 == pronoun) {
        ours = true;  // "сказал он"
        sure = true;
      } else if (inherits && !subjectSeen) {
        ours = true;
      }
      // One-letter words are never converted.
      if (ours && t.lower.size() > 1) {
        if (const auto f = PastTenseInOtherSex(*engine, t.lower, wordSex)) {
          out.append({int(words[k]), AgreeingWord::Verb, *f, sure});
          agreed = agreed || sure;
          continue;
        }
        // Adjectives are taken only after the pronoun or in an inheriting clause; the word just
        // before the pronoun can only be a verb.
        if (k > pronoun || inherits) {
          if (const auto f = ShortAdjectiveInOtherSex(*engine, t.lower, wordSex)) {
            out.append({int(words[k]), AgreeingWord::ShortAdjective, *f, sure});
            agreed = agreed || sure;
            continue;
          }
          if (const auto f = FullAdjectiveInOtherSex(*engine, t.lower, wordSex)) {
            // A full adjective is added only when it ends the predicate. Either way it is passed
            // over without counting as a subject.
            if (EndsPredicate(tokens, words[k])) out.append({int(words[k]), AgreeingWord::Adjective, *f, sure});
            continue;
          }
        }
      }
      // Once subjectSeen is set, the loop stops unless an agreeing word came first or the clause
      // is still being read as a list of adjectives.
      if (!subjectSeen && MayBeSubject(*engine, t)) subjectSeen = true;
      // Past another subject nothing more of the clause agrees with the pronoun.
      if (subjectSeen && !agreed && !adjectivesOnly && (pronoun < 0 || k > pronoun)) break;
    }
    // A clause made only of adjectives hands them on as pending, for the next clause's pronoun.
    if (adjectivesOnly && !adjectives.isEmpty()) pending = adjectives;
    // A pronoun sets the carry. A clause that is not empty, not relative, and neither has nor
    // inherits a pronoun clears it; any other clause keeps it.
    if (pronoun >= 0)
      carried = true;
    else if (!relative && !inherits && !words.isEmpty())
      carried = false;
    // end + 1 steps over the clause mark, and past the last token the loop ends.
    start = end + 1;
  }
  return out;
}
