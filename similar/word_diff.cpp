#include "similar/word_diff.h"

#include <dtl/dtl.hpp>

#include <QHash>
#include <cstdlib>

#include "similar/lcs_length.h"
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

QList<DiffToken> WordDiff(const QString& current, const QString& match, DiffMethod method) {
  const QList<TextToken> now = TextTokens(current);
  const QList<TextToken> was = TextTokens(match);
  QHash<QString, int> ids;
  const std::vector<int> a = TokenIds(was, ids);
  const std::vector<int> b = TokenIds(now, ids);
  const LcsQuery query(a, int(ids.size()));
  if (method == DiffMethod::Fastest) {
    // dtl's O(NP) walks about (m + n) * P diagonals, P the deletions of
    // the longer-first script.
    const qint64 m = qint64(a.size()), n = qint64(b.size());
    const qint64 p = (m + n - 2 * query.Length(b) - std::abs(m - n)) / 2;
    method = (m + n) * (p + 1) <= 200000 ? DiffMethod::EditScript : DiffMethod::BitVector;
  }

  // Matched pairs (match's token, current's token), in order.
  std::vector<std::pair<int, int>> pairs;
  if (method == DiffMethod::BitVector) {
    pairs = query.Alignment(b);
  } else {
    dtl::Diff<int> diff(a, b, true);
    diff.compose();
    int i = 0, j = 0;
    for (const auto& [id, info] : diff.getSes().getSequence()) {
      if (info.type == dtl::SES_COMMON) pairs.emplace_back(i, j);
      i += info.type != dtl::SES_ADD;
      j += info.type != dtl::SES_DELETE;
    }
  }

  // From the match to the current text: what the current English has more
  // is inserted; where a word was replaced, what goes out comes first.
  QList<DiffToken> out;
  const auto surface = [](const QString& text, const TextToken& t) { return text.mid(t.start, t.length); };
  const auto removeUpTo = [&](int& i, int end) {
    for (; i < end; ++i) out.append({DiffToken::Kind::Removed, QString(), surface(match, was[i]), was[i].number});
  };
  const auto insertUpTo = [&](int& j, int end) {
    for (; j < end; ++j) out.append({DiffToken::Kind::Inserted, surface(current, now[j]), QString(), now[j].number});
  };
  int i = 0, j = 0;
  for (const auto& [pi, pj] : pairs) {
    removeUpTo(i, pi);
    insertUpTo(j, pj);
    out.append({DiffToken::Kind::Same, surface(current, now[j]), surface(match, was[i]), now[j].number});
    ++i;
    ++j;
  }
  removeUpTo(i, int(was.size()));
  insertUpTo(j, int(now.size()));
  return out;
}
