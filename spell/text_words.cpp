/*
 * Finds word spans in one left-to-right pass over a QStringView, skipping non-letters between
 * words. CheckedWordAt runs the same pass again and returns the first span that holds the
 * position.
 */
#include "spell/text_words.h"

namespace {

// Covers the Cyrillic and Cyrillic Supplement blocks.
bool IsCyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x052F; }
bool IsJoiner(QChar c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }
bool IsLetter(QChar c) { return c.isLetter() || c.isMark(); }

}  // namespace

QList<WordSpan> CheckedWords(QStringView text) {
  QList<WordSpan> words;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    bool cyrillic = false;
    while (i < n) {
      if (IsLetter(text[i])) {
        cyrillic = cyrillic || IsCyrillic(text[i]);
        ++i;
      } else if (IsJoiner(text[i]) && i + 1 < n && IsLetter(text[i + 1])) {
        ++i;
      } else {
        break;
      }
    }
    // The check looks back past one joiner, so in "5-й" the "й" counts as touching the digit.
    const bool digitBefore = start > 0 && (text[start - 1].isDigit() ||
                                           (IsJoiner(text[start - 1]) && start > 1 && text[start - 2].isDigit()));
    const bool digitAfter = i < n && text[i].isDigit();
    if (cyrillic && !digitBefore && !digitAfter) words.append({start, i - start});
  }
  return words;
}

WordSpan CheckedWordAt(QStringView text, qsizetype position) {
  for (const WordSpan& w : CheckedWords(text))
    if (position >= w.start && position <= w.start + w.length) return w;
  return {};
}
