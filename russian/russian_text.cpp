/*
 * Wraps SplitSentences to give sentence spans, breaks a span into typed tokens, and offers helpers
 * that copy a model's letter case and fold words to lower case with ё as е. Tokens scans only up
 * to the shorter of the span's end and the text's end, so a span running past the text is cut
 * short.
 */
#include "russian/russian_text.h"

#include "sentences/sentence_split.h"

// A text of n characters holds at most n sentences, so n + 1 never cuts the list short.
QList<TextSpan> SentenceSpans(QStringView text) { return SentenceSpans(text, text.size() + 1); }

QList<TextSpan> SentenceSpans(QStringView text, qsizetype atMost) {
  QList<TextSpan> spans;
  for (const SentenceSpan& s : SplitSentences(text, atMost)) spans.append({s.start, s.length});
  return spans;
}

namespace {

bool IsClauseMark(QChar c) {
  return c == u'.' || c == u'!' || c == u'?' || c == u'…' || c == u',' || c == u';' || c == u':' || c == u'(' || c == u')' || c == u'—' || c == u'–';
}

bool IsQuote(QChar c) { return QStringView(u"«»\"„“”").contains(c); }

}  // namespace

QList<RussianToken> Tokens(QStringView text, TextSpan span) {
  QList<RussianToken> tokens;
  const qsizetype end = qMin(span.End(), text.size());
  for (qsizetype i = span.start; i < end;) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    RussianToken t;
    t.start = i;
    if (IsWordLetter(c)) {
      t.kind = RussianToken::Word;
      for (;;) {
        while (i < end && IsWordLetter(text[i])) ++i;
        // A hyphen joins only when a letter follows it: "из-за" is one word, while in "из-" the
        // word stops before the hyphen.
        if (i + 1 < end && text[i] == u'-' && IsWordLetter(text[i + 1])) {
          ++i;
          continue;
        }
        break;
      }
    } else if (c.isDigit()) {
      t.kind = RussianToken::Number;
      for (;;) {
        while (i < end && text[i].isDigit()) ++i;
        if (i + 1 < end && (text[i] == u',' || text[i] == u'.') && text[i + 1].isDigit()) {
          ++i;
          continue;
        }
        // Exactly three digits make a thousands group: "10 000" is one token, but "10 0000" stops
        // after "10".
        if (i + 3 < end && (text[i] == u' ' || text[i] == QChar::Nbsp) && text[i + 1].isDigit() &&
            text[i + 2].isDigit() && text[i + 3].isDigit() && (i + 4 == end || !text[i + 4].isDigit())) {
          ++i;
          continue;
        }
        break;
      }
    } else if (c == u'-' && (i == span.start || text[i - 1].isSpace()) && (i + 1 >= end || text[i + 1].isSpace())) {
      t.kind = RussianToken::ClauseMark;
      ++i;
    } else {
      t.kind = IsClauseMark(c) ? RussianToken::ClauseMark : IsQuote(c) ? RussianToken::Quote : RussianToken::Other;
      ++i;
    }
    t.length = i - t.start;
    if (t.kind == RussianToken::Word || t.kind == RussianToken::Number) t.lower = text.mid(t.start, t.length).toString().toLower();
    tokens.append(t);
  }
  return tokens;
}

QString InCaseOf(const QString& form, QStringView model) {
  if (model.isEmpty() || form.isEmpty()) return form;
  // Comparing with both upper and lower case requires the model to have cased letters, so "ООН"
  // gives all capitals while a single "Я" only capitalises the first letter.
  if (model.size() > 1 && model.toString().toUpper() == model && model.toString().toLower() != model) return form.toUpper();
  if (model.front().isUpper()) return form.front().toUpper() + form.mid(1);
  return form;
}

QString FoldedYo(QStringView word) {
  QString s = word.toString().toLower();
  s.replace(u'ё', u'е');
  return s;
}
