#include "sentences/sentence_align.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Gale and Church's figures: the variance of a translation's length per
// character of the original, and how often each kind of bead is met.
constexpr double Variance = 6.8;
struct Kind {
  int original;
  int translation;
  double cost;  // -log of its share
};
const std::array<Kind, 5> Kinds = {{
    {1, 1, -std::log(0.89)},
    {1, 2, -std::log(0.089 / 2)},
    {2, 1, -std::log(0.089 / 2)},
    {1, 0, -std::log(0.0099 / 2)},
    {0, 1, -std::log(0.0099 / 2)},
}};
// A Russian translation of English prose runs from a little shorter to half
// as long again, in characters.
constexpr double MinRatio = 0.8;
constexpr double MaxRatio = 1.5;
constexpr double Infinite = std::numeric_limits<double>::infinity();
// Sentences an alignment may stray from the diagonal of the two texts: a
// translation lags or leads by a few sentences, never by dozens, and the
// band keeps the longest texts' alignment within a millisecond.
constexpr double Band = 12;

// -log of the chance that a translation of an original of `original`
// characters has `translation` characters, their texts' ratio being ratio.
double LengthCost(double original, double translation, double ratio) {
  const double mean = (original + translation / ratio) / 2;
  const double delta = (translation - original * ratio) / std::sqrt(std::max(mean, 1.0) * Variance);
  // Both tails of the standard normal beyond |delta|.
  const double chance = std::erfc(std::abs(delta) / std::sqrt(2.0));
  return -std::log(std::max(chance, 1e-300));
}

}  // namespace

QList<SentenceBead> AlignSentences(const QList<qsizetype>& original, const QList<qsizetype>& translation) {
  const int n = int(original.size()), m = int(translation.size());
  if (n == 0 || m == 0) return {};
  double totalOriginal = 0, totalTranslation = 0;
  for (qsizetype l : original) totalOriginal += double(l);
  for (qsizetype l : translation) totalTranslation += double(l);
  // The texts' own ratio, kept within what a translation of a description
  // has: a sentence left out must not make the rest look too long.
  const double ratio = std::clamp(totalOriginal > 0 ? totalTranslation / totalOriginal : 1.0, MinRatio, MaxRatio);

  const auto at = [m](int i, int j) { return size_t(i) * size_t(m + 1) + size_t(j); };
  // Each bead's cost is computed once (three passes use it), when first asked.
  std::vector<double> costs(size_t(n + 1) * size_t(m + 1) * Kinds.size(), -1);
  const auto sum = [](const QList<qsizetype>& lengths, int from, int count) {
    double s = 0;
    for (int k = from; k < from + count; ++k) s += double(lengths[k]);
    return s;
  };
  const auto beadCost = [&](int i, int j, const Kind& kind) {
    double& cost = costs[at(i, j) * Kinds.size() + size_t(&kind - Kinds.data())];
    if (cost < 0)
      cost = kind.cost + LengthCost(sum(original, i, kind.original), sum(translation, j, kind.translation), ratio);
    return cost;
  };
  // forward[i][j]: the cheapest beads over the first i and j sentences;
  // backward[i][j]: over the rest.
  const auto inBand = [n, m](int i, int j) { return std::abs(double(j) - double(i) * m / n) <= Band; };
  std::vector<double> forward(size_t(n + 1) * size_t(m + 1), Infinite), backward(forward.size(), Infinite);
  std::vector<int> step(forward.size(), -1);
  forward[at(0, 0)] = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= m; ++j) {
      if ((i == 0 && j == 0) || !inBand(i, j)) continue;
      for (int k = 0; k < int(Kinds.size()); ++k) {
        const Kind& kind = Kinds[size_t(k)];
        const int pi = i - kind.original, pj = j - kind.translation;
        if (pi < 0 || pj < 0 || forward[at(pi, pj)] == Infinite) continue;
        const double cost = forward[at(pi, pj)] + beadCost(pi, pj, kind);
        if (cost < forward[at(i, j)]) {
          forward[at(i, j)] = cost;
          step[at(i, j)] = k;
        }
      }
    }
  backward[at(n, m)] = 0;
  for (int i = n; i >= 0; --i)
    for (int j = m; j >= 0; --j)
      for (const Kind& kind : Kinds) {
        if (!inBand(i, j)) break;
        const int ni = i + kind.original, nj = j + kind.translation;
        if (ni > n || nj > m || backward[at(ni, nj)] == Infinite) continue;
        backward[at(i, j)] = std::min(backward[at(i, j)], beadCost(i, j, kind) + backward[at(ni, nj)]);
      }

  QList<SentenceBead> beads;
  for (int i = n, j = m; i > 0 || j > 0;) {
    const Kind& kind = Kinds[size_t(step[at(i, j)])];
    i -= kind.original;
    j -= kind.translation;
    beads.prepend({i, kind.original, j, kind.translation, false});
  }

  // For each original sentence, the cheapest whole alignment giving it each
  // possible translation: the range of a bead of its own, or none (a bead
  // of two, or none). Sure when the best alignment's choice beats every
  // other by the margin.
  const double best = forward[at(n, m)];
  for (SentenceBead& bead : beads) {
    if (bead.originalCount != 1 || bead.translationCount == 0) continue;
    const int sentence = bead.original;
    double rival = Infinite;
    for (int first = std::max(0, sentence - 1); first <= sentence; ++first)
      for (const Kind& kind : Kinds) {
        if (kind.original == 0 || first + kind.original <= sentence || first + kind.original > n) continue;
        const int middle = int(std::lround(double(first) * m / n));
        for (int j = std::max(0, middle - int(Band) - 1); j <= middle + int(Band) + 1 && j + kind.translation <= m; ++j) {
          const bool same = first == sentence && kind.original == 1 && j == bead.translation &&
                            kind.translation == bead.translationCount;
          if (same || forward[at(first, j)] == Infinite) continue;
          const double through =
              forward[at(first, j)] + beadCost(first, j, kind) + backward[at(first + kind.original, j + kind.translation)];
          rival = std::min(rival, through);
        }
      }
    bead.sure = rival - best >= SureMargin;
  }
  return beads;
}

std::optional<SentenceSpan> TextAlignment::TranslationOf(int k) const {
  for (const SentenceBead& bead : beads) {
    if (bead.original > k) break;
    if (bead.original != k || bead.originalCount != 1 || !bead.sure) continue;
    const SentenceSpan& first = translation[bead.translation];
    const SentenceSpan& last = translation[bead.translation + bead.translationCount - 1];
    return SentenceSpan{first.start, last.end() - first.start};
  }
  return std::nullopt;
}

TextAlignment AlignTexts(QStringView original, QStringView translation) {
  return AlignTexts(SplitSentences(original), translation);
}

TextAlignment AlignTexts(const QList<SentenceSpan>& original, QStringView translation) {
  TextAlignment alignment{original, SplitSentences(translation), {}};
  QList<qsizetype> a, b;
  for (const SentenceSpan& s : alignment.original) a.append(s.length);
  for (const SentenceSpan& s : alignment.translation) b.append(s.length);
  alignment.beads = AlignSentences(a, b);
  return alignment;
}
