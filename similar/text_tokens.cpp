/*
 * Splits text at Unicode word boundaries into tokens whose keys are case-folded letters and digits
 * only, so "Goblin's" keys as "goblins". Each token spans its word plus any non-word segments
 * after it, so the tokens cover the text without gaps.
 */
#include "similar/text_tokens.h"

#include <QTextBoundaryFinder>

namespace {

bool HasWordCharacter(QStringView segment) {
  for (QChar c : segment)
    if (c.isLetterOrNumber()) return true;
  return false;
}

}  // namespace

QList<TextToken> TextTokens(QStringView text) {
  QList<TextToken> tokens;
  if (text.isEmpty()) return tokens;
  tokens.reserve(text.size() / 4 + 1);  // English prose: a word every five or six characters
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  qsizetype from = 0;
  for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
    const QStringView segment = text.mid(from, to - from);
    if (HasWordCharacter(segment)) {
      TextToken token;
      token.start = from;
      token.key.reserve(segment.size());
      for (QChar c : segment) {
        if (!c.isLetterOrNumber()) continue;
        token.number = token.number || c.isDigit();
        token.key += c;
      }
      token.key = std::move(token.key).toCaseFolded();  // in place
      tokens.append(std::move(token));
    } else if (tokens.isEmpty()) {
      tokens.append(TextToken{from, 0, QString(), false});
    }
    // Word-less segments extend the previous token: in "It bites", the space joins "It".
    tokens.last().length = to - tokens.last().start;
    from = to;
  }
  return tokens;
}
