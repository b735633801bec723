#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The pieces of a text the Russian grammar rules work on: sentences, and in
// each its words and the marks that part clauses.
//
// A word is a run of letters (Cyrillic or Latin), inner hyphens joining runs
// ("из-за", "кто-нибудь"); a word touching a digit is still a word, the digit
// is not part of it. Places are in UTF-16 units of the text as given.

struct TextSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  qsizetype End() const { return start + length; }
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A letter of a word: Latin, Cyrillic or any other letter or combining mark.
// The checks call it on every character of the work, so the common letters
// are told without a look-up in Unicode's tables.
inline bool IsWordLetter(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return (u | 0x20) >= 'a' && (u | 0x20) <= 'z';
  if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) return true;
  return c.isLetter() || c.isMark();
}

// The sentences of text (SplitSentences), each without the white space around it.
QList<TextSpan> SentenceSpans(QStringView text);
// The first atMost of them (all when there are fewer).
QList<TextSpan> SentenceSpans(QStringView text, qsizetype atMost);

struct RussianToken {
  enum Kind { Word, Number, ClauseMark, Quote, Other };
  Kind kind = Other;
  qsizetype start = 0;
  qsizetype length = 0;
  QString lower;  // a word or number as written, in small letters
};

// The tokens of span of text: words, numbers ("10 000" and "1,5" are one),
// marks that part clauses (. ! ? … , ; : — – ( ) and a dash standing alone),
// quotes (« » " „ “ ”) and every other character that is not white space.
QList<RussianToken> Tokens(QStringView text, TextSpan span);
inline QList<RussianToken> Tokens(QStringView text) { return Tokens(text, {0, text.size()}); }

// form written in the letter case of model: all capitals when model is (and
// longer than one letter), a capital first letter when model has one.
QString InCaseOf(const QString& form, QStringView model);

// Lower case with ё as е, as words are looked up in the tables.
QString FoldedYo(QStringView word);

// word folded as FoldedYo into buffer, for a look-up that allocates
// nothing; an empty view when word is longer than the buffer.
template <qsizetype N>
QStringView FoldedInto(QStringView word, char16_t (&buffer)[N]) {
  if (word.size() > N) return {};
  for (qsizetype i = 0; i < word.size(); ++i) {
    char16_t u = word[i].unicode();
    if (u >= u'А' && u <= u'Я')
      u += 32;
    else if (u == u'ё' || u == u'Ё')
      u = u'е';
    else if (u >= 'A' && u <= 'Z')
      u += 32;
    else if (u >= 0x80 && !(u >= u'а' && u <= u'я'))
      u = QChar::toLower(char32_t(u));
    buffer[i] = u;
  }
  return QStringView(buffer, word.size());
}
