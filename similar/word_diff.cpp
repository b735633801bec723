#include "similar/word_diff.h"

#include <dtl/dtl.hpp>

#include <QHash>

#include "similar/text_tokens.h"

namespace {

// Ids of the tokens' keys, shared by both texts; the text before the first
// word (empty key) has one id of its own too, so it is kept in the diff.
std::vector<int> TokenIds(const QList<TextToken>& tokens, QHash<QString, int>& ids) {
  std::vector<int> out;
  out.reserve(size_t(tokens.size()));
  for (const TextToken& t : tokens) {
    auto id = ids.constFind(t.key);
    if (id == ids.cend()) id = ids.insert(t.key, int(ids.size()));
    out.push_back(id.value());
  }
  return out;
}

}  // namespace

QList<DiffToken> WordDiff(const QString& current, const QString& match) {
  const QList<TextToken> now = TextTokens(current);
  const QList<TextToken> was = TextTokens(match);
  QHash<QString, int> ids;
  const std::vector<int> a = TokenIds(was, ids);
  const std::vector<int> b = TokenIds(now, ids);
  // From the match to the current text: dtl's additions are what the
  // current English has more. Deletions first where a word was replaced.
  dtl::Diff<int> diff(a, b, true);
  diff.compose();
  QList<DiffToken> out;
  out.reserve(qsizetype(diff.getSes().getSequence().size()));
  qsizetype i = 0, j = 0;  // next token of match, of current
  const auto surface = [](const QString& text, const TextToken& t) { return text.mid(t.start, t.length); };
  for (const auto& [id, info] : diff.getSes().getSequence()) {
    DiffToken token;
    if (info.type == dtl::SES_COMMON) {
      token.text = surface(current, now[j]);
      token.matchText = surface(match, was[i]);
      token.number = now[j].number;
      ++i;
      ++j;
    } else if (info.type == dtl::SES_ADD) {
      token.kind = DiffToken::Kind::Inserted;
      token.text = surface(current, now[j]);
      token.number = now[j].number;
      ++j;
    } else {
      token.kind = DiffToken::Kind::Removed;
      token.matchText = surface(match, was[i]);
      token.number = was[i].number;
      ++i;
    }
    out.append(std::move(token));
  }
  return out;
}

int CommonWordCount(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.empty() || b.empty()) return 0;
  dtl::Diff<int> diff(a, b);
  diff.onOnlyEditDistance();
  diff.compose();
  return int((qint64(a.size()) + qint64(b.size()) - diff.getEditDistance()) / 2);
}
