#include "similar/similar_texts.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <functional>
#include <queue>

#include <QSemaphore>
#include <QThreadPool>

#include "platform/code_page.h"
#include "sentences/sentence_split.h"
#include "similar/lcs_length.h"
#include "similar/text_tokens.h"

namespace {

constexpr int EntryCount = 2 * MonsterCount;

// Words of the candidates times machine words of the query's masks above
// which a lookup is worth a second thread (about a millisecond of work).
constexpr size_t ParallelWork = size_t(1) << 20;
// Threads a lookup takes at most: beyond four the shares' floors rise too
// slowly (each keeps its own best rows) for more to pay.
constexpr int MaxShares = 4;

int EntryOf(int monster, TextPage page) { return 2 * monster + int(page); }

const AnsiString& TextOf(const PageTexts& texts, int entry) { return texts[size_t(entry / 2)][size_t(entry % 2)]; }

double Dice(int common, size_t m, size_t n) { return m + n == 0 ? 0.0 : 2.0 * common / double(m + n); }

int Percent(double score, int common, size_t m, size_t n) {
  if (size_t(common) == m && m == n && m > 0) return 100;
  return std::min(99, int(std::lround(score * 100)));
}

}  // namespace

SimilarTexts::SimilarTexts(const PageTexts& english) : english_(english), entries_(EntryCount) {
  QHash<QString, int> ids;
  std::vector<int> count;  // by id: its uses in the entry being read, else 0
  for (int e = 0; e < EntryCount; ++e) {
    Entry& entry = entries_[size_t(e)];
    const QString text = AnsiToUnicode(TextOf(english_, e));
    const QList<SentenceSpan> spans = SplitSentences(text);
    qsizetype sentence = 0;
    std::vector<int> words;  // of the sentence being read
    const auto endSentence = [&] {
      if (!words.empty()) entry.sentences.push_back({qHashRange(words.begin(), words.end()), int(words.size())});
      words.clear();
    };
    for (const TextToken& t : TextTokens(text)) {
      if (t.key.isEmpty()) continue;
      auto id = ids.constFind(t.key);
      if (id == ids.cend()) id = ids.insert(t.key, int(ids.size()));
      entry.words.push_back(id.value());
      while (sentence + 1 < spans.size() && t.start >= spans[sentence + 1].start) {
        endSentence();
        ++sentence;
      }
      words.push_back(id.value());
    }
    endSentence();
    std::sort(entry.sentences.begin(), entry.sentences.end());
    if (count.size() < size_t(ids.size())) count.resize(size_t(ids.size()), 0);
    for (int id : entry.words)
      if (count[size_t(id)]++ == 0) entry.bag.emplace_back(id, 0);
    for (auto& [id, n] : entry.bag) {
      n = count[size_t(id)];
      count[size_t(id)] = 0;
    }
  }
  idCount_ = int(ids.size());
  postings_.resize(size_t(ids.size()));
  for (int e = 0; e < EntryCount; ++e)
    for (const auto& [id, count] : entries_[size_t(e)].bag) postings_[size_t(id)].push_back({e, count});
}

int SimilarTexts::SharedSentenceWords(const Entry& a, const Entry& b) {
  int common = 0;
  auto x = a.sentences.begin(), y = b.sentences.begin();
  while (x != a.sentences.end() && y != b.sentences.end()) {
    if (*x < *y) {
      ++x;
    } else if (*y < *x) {
      ++y;
    } else {
      common += x->second;
      ++x;
      ++y;
    }
  }
  return common;
}

double SimilarTexts::Score(int monster, TextPage page, int otherMonster, TextPage otherPage) const {
  const Entry& a = At(monster, page);
  const Entry& b = At(otherMonster, otherPage);
  const int common = std::max(LcsQuery(a.words, idCount_).Length(b.words), SharedSentenceWords(a, b));
  return Dice(common, a.words.size(), b.words.size());
}

QList<SimilarRow> SimilarTexts::Find(int monster, TextPage page, const TextMemory& work,
                                     const QList<TextMemory>& extra) const {
  if (monster < 0 || monster >= MonsterCount) return {};
  const int self = EntryOf(monster, page);
  const int otherPage = self ^ 1;
  std::vector<const TextMemory*> memories{&work};
  for (const TextMemory& m : extra) memories.push_back(&m);

  // How many rows an entry gives: one for each memory with a Russian text
  // for it that no earlier memory gave.
  const auto rowSources = [&](int e) {
    std::vector<int> from;
    for (size_t k = 0; k < memories.size(); ++k) {
      if (k == 0 && e == self) continue;
      const AnsiString& russian = TextOf(memories[k]->russian, e);
      if (russian.isEmpty()) continue;
      if (std::any_of(from.begin(), from.end(),
                      [&](int f) { return TextOf(memories[size_t(f)]->russian, e) == russian; }))
        continue;
      from.push_back(int(k));
    }
    return from;
  };

  const Entry& query = entries_[size_t(self)];
  const size_t m = query.words.size();
  std::vector<int> shared(EntryCount, 0);
  for (const auto& [id, count] : query.bag)
    for (const Posting& p : postings_[size_t(id)]) shared[size_t(p.entry)] += std::min(count, p.count);

  struct Candidate {
    int entry;
    double bound;
    std::vector<int> sources;
  };
  std::vector<Candidate> candidates;
  for (int e = 0; e < EntryCount; ++e) {
    const double bound = Dice(shared[size_t(e)], m, entries_[size_t(e)].words.size());
    const bool always = e == otherPage && !TextOf(work.russian, e).isEmpty();
    if (bound < MatchThreshold && !always) continue;
    std::vector<int> sources = rowSources(e);
    if (!sources.empty()) candidates.push_back({e, bound, std::move(sources)});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.bound > b.bound; });

  struct Scored {
    int entry;
    int common;
    bool inOrder;  // common is the LCS, not the shared sentences' words
    double score;
    const std::vector<int>* sources;
  };
  // Scores the candidates from `first` on, every `stride`-th, into `out`.
  // The scores of the best MatchLimit rows so far, lowest on top: an entry
  // whose bound is below the lowest of a full set cannot enter. A share of
  // the candidates keeps every entry whose score reaches the best rows of
  // that share, and so every entry of the best rows of all.
  const LcsQuery lcs(query.words, idCount_);
  //
  // The candidates are scored LcsQuery::MaxPasses at a time (the passes
  // interleaved), each against the floor as it was when it was taken: a
  // lower floor than the latest only scores more of them exactly.
  const auto scoreShare = [&](size_t first, size_t stride, std::vector<Scored>& out) {
    std::priority_queue<double, std::vector<double>, std::greater<double>> best;
    double floor = MatchThreshold;
    struct Taken {
      const Candidate* candidate;
      bool always;
      int needed;      // the length that reaches the floor
      int sentences;   // words of the sentences shared wherever they stand
    };
    std::array<Taken, LcsQuery::MaxPasses> taken;
    std::array<LcsQuery::Pass, LcsQuery::MaxPasses> passes;
    std::array<int, LcsQuery::MaxPasses> lengths;
    size_t count = 0;
    const auto scoreTaken = [&] {
      lcs.Lengths(std::span(passes.data(), count), lengths);
      for (size_t k = 0; k < count; ++k) {
        const Candidate& c = *taken[k].candidate;
        const bool always = taken[k].always;
        // The LCS counts when it reaches the shared sentences' words (it was
        // asked for no less, so below that its length is not exact).
        const bool inOrder = lengths[k] >= passes[k].needed;
        const int common = inOrder ? lengths[k] : taken[k].sentences;
        if (common < taken[k].needed) continue;
        const size_t n = entries_[size_t(c.entry)].words.size();
        const double score = Dice(common, m, n);
        if (score < MatchThreshold && !always) continue;
        out.push_back({c.entry, common, inOrder, score, &c.sources});
        // The other page is listed anyway, and ranked lower than its score:
        // the floor is that of the rest.
        if (score < MatchThreshold || c.entry == otherPage) continue;
        for (size_t s = 0; s < c.sources.size(); ++s) {
          best.push(score);
          if (best.size() > size_t(MatchLimit)) best.pop();
        }
        if (best.size() == size_t(MatchLimit)) floor = std::max(floor, best.top());
      }
      count = 0;
    };
    for (size_t at = first; at < candidates.size(); at += stride) {
      const Candidate& c = candidates[at];
      const bool always = c.entry == otherPage && !TextOf(work.russian, c.entry).isEmpty();
      if (c.bound < floor && !always) continue;
      const Entry& other = entries_[size_t(c.entry)];
      // Only a length that reaches the floor matters, unless it is always listed.
      const int needed = always ? 0 : int(std::ceil(floor * double(m + other.words.size()) / 2 - 1e-9));
      const int sentences = SharedSentenceWords(query, other);
      taken[count] = {&c, always, needed, sentences};
      passes[count] = {&other.words, std::max(needed, sentences)};
      if (++count == LcsQuery::MaxPasses) scoreTaken();
    }
    if (count > 0) scoreTaken();
  };
  // Long work is split in shares, one for each core up to MaxShares, all
  // but the first on threads of the pool when they are free (else here):
  // the candidates are in bound order, so the shares take turns. The rows
  // are the same however it is split (they are ranked below).
  std::vector<Scored> scored;
  size_t effort = 0;
  for (const Candidate& c : candidates) effort += entries_[size_t(c.entry)].words.size();
  effort *= (m + 63) / 64;
  const size_t shares = effort >= ParallelWork
                            ? std::min({size_t(MaxShares), candidates.size(),
                                        size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()))})
                            : 1;
  if (shares > 1) {
    std::vector<std::vector<Scored>> others(shares - 1);
    QSemaphore done;
    std::vector<size_t> notStarted;
    for (size_t k = 1; k < shares; ++k) {
      const auto share = [&, k] {
        scoreShare(k, shares, others[k - 1]);
        done.release();
      };
      if (!QThreadPool::globalInstance()->tryStart(share)) notStarted.push_back(k);
    }
    scoreShare(0, shares, scored);
    for (size_t k : notStarted) scoreShare(k, shares, others[k - 1]);
    done.acquire(int(shares - 1 - notStarted.size()));
    for (const std::vector<Scored>& other : others) scored.insert(scored.end(), other.begin(), other.end());
  } else {
    scoreShare(0, 1, scored);
  }

  struct Row {
    const Scored* scored;
    int memory;
  };
  std::vector<Row> rows;
  for (const Scored& s : scored)
    for (int k : *s.sources)
      if (s.score >= MatchThreshold || k == 0) rows.push_back({&s, k});
  // The same monster's other page ranks as if it scored GenderMargin less:
  // another monster's text of this page, within those points of it, has the
  // forms of this page's gender.
  const auto key = [&](const Row& r) { return r.scored->score - (r.scored->entry == otherPage ? GenderMargin : 0.0); };
  const auto rank = [&](const Row& a, const Row& b) {
    if (key(a) != key(b)) return key(a) > key(b);
    if (a.memory != b.memory) return a.memory < b.memory;
    const bool aOther = a.scored->entry == otherPage, bOther = b.scored->entry == otherPage;
    if (aOther != bOther) return aOther;
    return a.scored->entry < b.scored->entry;
  };
  std::sort(rows.begin(), rows.end(), rank);
  // Rows far below the best are no help; the other page stays, as such.
  double bestScore = 0;
  for (const Row& r : rows) bestScore = std::max(bestScore, r.scored->score);
  const auto otherPageRow = [&](const Row& r) { return r.scored->entry == otherPage && r.memory == 0; };
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const Row& r) { return r.scored->score < bestScore - RelativeCut && !otherPageRow(r); }),
             rows.end());
  if (rows.size() > size_t(MatchLimit)) {
    const auto kept = std::find_if(rows.begin(), rows.end(), otherPageRow);
    if (kept != rows.end() && kept - rows.begin() >= MatchLimit) rows[size_t(MatchLimit - 1)] = *kept;
    rows.resize(size_t(MatchLimit));
  }

  const QString current = AnsiToUnicode(TextOf(english_, self));
  QList<SimilarRow> out;
  for (const Row& r : rows) {
    const int e = r.scored->entry;
    SimilarRow row;
    row.source = memories[size_t(r.memory)]->source;
    row.monster = e / 2;
    row.page = TextPage(e % 2);
    row.score = r.scored->score;
    row.percent = Percent(row.score, r.scored->inOrder ? r.scored->common : -1, m, entries_[size_t(e)].words.size());
    row.diff = WordDiff(current, AnsiToUnicode(TextOf(english_, e)));
    row.numbersDiffer = std::any_of(row.diff.begin(), row.diff.end(), [](const DiffToken& t) {
      return t.number && t.kind != DiffToken::Kind::Same;
    });
    row.russian = TextOf(memories[size_t(r.memory)]->russian, e);
    row.otherPageOnly = e == otherPage && row.score < MatchThreshold;
    out.append(std::move(row));
  }
  return out;
}
