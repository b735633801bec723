#include "russian/numerals.h"

#include <QSet>
#include <array>
#include <string_view>
#include <vector>

#include "spell/spell_engine.h"

NumeralClass ClassOfDigits(QStringView number) {
  // Only its last two digits tell: none is copied.
  int last = -1, tens = -1;
  for (QChar c : number) {
    if (c.isDigit()) {
      tens = last;
      last = c.digitValue();
    } else if (c != u' ' && c != QChar::Nbsp) {
      return NumeralClass::None;
    }
  }
  if (last < 0) return NumeralClass::None;
  if (tens == 1) return NumeralClass::Many;
  if (last == 1) return NumeralClass::One;
  if (last >= 2 && last <= 4) return NumeralClass::Few;
  return NumeralClass::Many;
}

NumeralClass ClassOfNumeralWord(QStringView folded) {
  // Looked up for many words of every text the checks see: compared in
  // place among the numerals of its length, with no hashing.
  struct Numeral {
    std::u16string_view word;
    NumeralClass kind;
  };
  static constexpr Numeral Numerals[] = {
      {u"один", NumeralClass::One},         {u"одна", NumeralClass::One},          {u"одно", NumeralClass::One},
      {u"два", NumeralClass::Few},          {u"две", NumeralClass::Few},           {u"три", NumeralClass::Few},
      {u"четыре", NumeralClass::Few},       {u"оба", NumeralClass::Few},           {u"обе", NumeralClass::Few},
      {u"пять", NumeralClass::Many},        {u"шесть", NumeralClass::Many},        {u"семь", NumeralClass::Many},
      {u"восемь", NumeralClass::Many},      {u"девять", NumeralClass::Many},       {u"десять", NumeralClass::Many},
      {u"одиннадцать", NumeralClass::Many}, {u"двенадцать", NumeralClass::Many},   {u"тринадцать", NumeralClass::Many},
      {u"четырнадцать", NumeralClass::Many}, {u"пятнадцать", NumeralClass::Many},  {u"шестнадцать", NumeralClass::Many},
      {u"семнадцать", NumeralClass::Many},  {u"восемнадцать", NumeralClass::Many}, {u"девятнадцать", NumeralClass::Many},
      {u"двадцать", NumeralClass::Many},    {u"тридцать", NumeralClass::Many},     {u"сорок", NumeralClass::Many},
      {u"пятьдесят", NumeralClass::Many},   {u"шестьдесят", NumeralClass::Many},   {u"семьдесят", NumeralClass::Many},
      {u"восемьдесят", NumeralClass::Many}, {u"девяносто", NumeralClass::Many},    {u"сто", NumeralClass::Many},
      {u"двести", NumeralClass::Many},      {u"триста", NumeralClass::Many},       {u"четыреста", NumeralClass::Many},
      {u"пятьсот", NumeralClass::Many},     {u"шестьсот", NumeralClass::Many},     {u"семьсот", NumeralClass::Many},
      {u"восемьсот", NumeralClass::Many},   {u"девятьсот", NumeralClass::Many},
  };
  if (folded.size() < 3 || folded.size() > 12) return NumeralClass::None;
  // The table by length, made once.
  static const auto byLength = [] {
    std::array<std::vector<Numeral>, 13> t;
    for (const Numeral& n : Numerals) t[n.word.size()].push_back(n);
    return t;
  }();
  const std::u16string_view word(folded.utf16(), size_t(folded.size()));
  for (const Numeral& n : byLength[word.size()])
    if (n.word == word) return n.kind;
  return NumeralClass::None;
}

namespace {

// The forms of the table, by index: the singular's nominative, genitive,
// dative, accusative, instrumental, prepositional, then the plural's.
enum { NomSg, GenSg, DatSg, AccSg, InsSg, PrepSg, NomPl, GenPl, DatPl, AccPl, InsPl, PrepPl };

bool IsVowel(QChar c) { return QStringView(u"аеёиоуыэюяь").contains(c); }

// The genitive plural with no ending takes a vowel before its last
// consonant when the cluster needs one ("овца" -> "овец", "кукла" -> "кукол").
QString FleetingGenitive(SpellEngine& engine, const QString& nominative) {
  if (nominative.size() < 4 || !QStringView(u"аяое").contains(nominative.back())) return QString();
  const QString stem = nominative.left(nominative.size() - 1);
  if (IsVowel(stem.back()) || IsVowel(stem[stem.size() - 2])) return QString();
  for (const char16_t* v : {u"е", u"о", u"ё"}) {
    const QString form = stem.left(stem.size() - 1) + QString::fromUtf16(v) + stem.back();
    if (engine.IsCorrect(form)) return form;
  }
  return QString();
}

// Nouns whose genitive plural is their nominative singular ("пять человек").
bool CountsAsItself(const QString& noun) {
  static const QSet<QString> nouns = [] {
    QSet<QString> s;
    for (const char16_t* w : {u"человек", u"раз", u"солдат", u"партизан", u"грамм", u"килограмм", u"сапог",
                              u"чулок", u"ботинок", u"валенок", u"гусар", u"драгун", u"цыган", u"турок", u"глаз",
                              u"байт", u"ватт", u"вольт", u"ампер", u"герц"})
      s.insert(QString::fromUtf16(w));
    return s;
  }();
  return nouns.contains(noun);
}

// Whether noun, which the dictionary lists as a word of its own, may be the
// genitive plural with no ending of another noun ("овец" of "овца", "лет"
// of "лето"): such a noun is in the dictionary in its own right.
bool MayBeBareGenitive(SpellEngine& engine, const QString& noun) {
  if (CountsAsItself(noun)) return true;
  QStringList sources;
  const qsizetype n = noun.size();
  for (const char16_t* e : {u"а", u"о", u"я", u"е"}) {
    sources << noun + QString::fromUtf16(e);
    if (n >= 3 && QStringView(u"еоё").contains(noun[n - 2]))
      sources << noun.left(n - 2) + noun.back() + QString::fromUtf16(e);
  }
  if (noun.endsWith(u'й')) sources << noun.left(n - 1) + u"я"_qs << noun.left(n - 1) + u"е"_qs;
  if (noun.endsWith(u'ь')) sources << noun.left(n - 1) + u"я"_qs;
  for (const QString& s : sources)
    if (engine.IsCorrect(s) && engine.Stems(s) == QStringList{s}) return true;
  return false;
}

}  // namespace

std::optional<NumeralMismatch> NounAfterNumeral(SpellEngine& engine, const QString& noun, NumeralClass numeral) {
  if (!engine.IsOn() || numeral == NumeralClass::None || noun.size() < 2) return std::nullopt;
  const QStringList lemmas = engine.Stems(noun);
  if (lemmas.isEmpty()) return std::nullopt;
  std::optional<NumeralMismatch> found;
  const QString folded = QString(noun).replace(u'ё', u'е');
  for (const QString& lemma : lemmas) {
    const SpellEngine::Declined d = engine.DeclinedForms(lemma);
    if (d.forms.isEmpty() || d.adjective) return std::nullopt;
    QSet<int> cases;
    for (int c = 0; c < d.forms.size(); ++c)
      if (!d.forms[c].isEmpty() && QString(d.forms[c]).replace(u'ё', u'е') == folded) cases.insert(c);
    if (cases.isEmpty()) return std::nullopt;  // a form the table does not make: not sure
    QSet<int> wrong;
    int wantedCase = NomSg;
    QString wanted;
    switch (numeral) {
      case NumeralClass::One:
        wrong = {NomPl, GenPl, AccPl};
        wantedCase = NomSg;
        wanted = u"единственное число"_qs;
        break;
      case NumeralClass::Few:
        wrong = {NomSg, AccSg, NomPl};
        wantedCase = GenSg;
        wanted = u"родительный падеж единственного числа"_qs;
        break;
      case NumeralClass::Many:
        wrong = {NomSg, GenSg, AccSg, NomPl};
        wantedCase = GenPl;
        wanted = u"родительный падеж множественного числа"_qs;
        break;
      case NumeralClass::None: return std::nullopt;
    }
    // Where a wrong form is also the wanted one (the genitive singular is
    // the accusative), the word may be right.
    for (int c : cases)
      if (!wrong.contains(c) || c == wantedCase) return std::nullopt;
    if (numeral == NumeralClass::Many && cases.contains(NomSg) && MayBeBareGenitive(engine, noun)) return std::nullopt;
    QString expected = d.forms.value(wantedCase);
    if (wantedCase == GenPl)
      if (const QString fleeting = FleetingGenitive(engine, lemma); !fleeting.isEmpty()) expected = fleeting;
    found = NumeralMismatch{expected, wanted};
  }
  return found;
}
