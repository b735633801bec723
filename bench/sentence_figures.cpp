#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "bench/similar_figures.h"
#include "platform/code_page.h"
#include "sentences/sentence_split.h"
#include "similar/similar_sentences.h"
#include "similar/text_tokens.h"
#include "tools/sample_game.h"

namespace bench {

namespace {

constexpr int Texts = 2 * MonsterCount;

// A stand-in translation: each English sentence rendered by Cyrillic of
// about its length, naming its place (no two alike), so that every
// alignment is made and is sure.
AnsiString StandIn(const QString& english, int e) {
  QString russian;
  qsizetype at = 0;
  int place = 0;
  for (const SentenceSpan& s : SplitSentences(english)) {
    russian += english.mid(at, s.start - at);
    QString r = QStringLiteral("Он %1-%2 ").arg(e).arg(place++);
    while (r.size() < s.length - 1) r += QStringLiteral("да ");
    russian += r.trimmed() + QLatin1Char('.');
    at = s.end();
  }
  return UnicodeToAnsi(russian);
}

struct Table {
  std::vector<QString> unicode;
  PageTexts english;
  TextMemory work;
};

template <class Make>
Table MakeTable(Make make) {
  Table t;
  for (int e = 0; e < Texts; ++e) {
    t.unicode.push_back(make(e));
    t.english[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(t.unicode.back());
    t.work.russian[size_t(e / 2)][size_t(e % 2)] = StandIn(t.unicode.back(), e);
  }
  return t;
}

// Every sentence of every step-th description as the query, each timed as
// the median of reps runs; the floor counts, over every sentence of the
// table, the words it shares with the query (the plainest scan that could
// find the alike ones), its words made beforehand.
void Lookups(const char* name, const Table& t, int step, int reps, bool worstOnly) {
  const SimilarSentences index(t.english);
  QHash<QString, int> ids;
  std::vector<std::vector<int>> words;      // every sentence's ids
  std::vector<std::pair<int, int>> first;   // (entry, its first sentence in words)
  for (int e = 0; e < Texts; ++e) {
    first.emplace_back(e, int(words.size()));
    for (const SentenceSpan& s : SplitSentences(t.unicode[size_t(e)])) {
      words.emplace_back();
      for (const TextToken& token : TextTokens(QStringView(t.unicode[size_t(e)]).mid(s.start, s.length))) {
        if (token.key.isEmpty()) continue;
        auto id = ids.constFind(token.key);
        if (id == ids.cend()) id = ids.insert(token.key, int(ids.size()));
        words.back().push_back(id.value());
      }
    }
  }
  std::vector<double> lookups, floors;
  qsizetype rows = 0;
  std::vector<char> inQuery(size_t(ids.size()), 0);
  for (int e = 0; e < Texts; e += step) {
    const int count = int(index.Sentences(e / 2, TextPage(e % 2)).size());
    for (int s = 0; s < count; ++s) {
      long long shared = 0;
      const std::vector<int>& query = words[size_t(first[size_t(e)].second + s)];
      const auto [m, f] = MeasurePair(
          reps, [&] { rows += index.Find(e / 2, TextPage(e % 2), s, t.work).size(); },
          [&] {
            for (int id : query) inQuery[size_t(id)] = 1;
            shared = 0;
            for (const std::vector<int>& sentence : words)
              for (int id : sentence) shared += inQuery[size_t(id)];
            for (int id : query) inQuery[size_t(id)] = 0;
          });
      if (shared == 0) {
        std::fprintf(stderr, "kmd_bench: the sentence floor shared no word\n");
        std::exit(1);
      }
      lookups.push_back(m);
      floors.push_back(f);
    }
  }
  if (rows == 0) {
    std::fprintf(stderr, "kmd_bench: the sentence lookup found nothing\n");
    std::exit(1);
  }
  const size_t worst = size_t(std::max_element(lookups.begin(), lookups.end()) - lookups.begin());
  const QByteArray median = QByteArray(name) + " median", worstName = QByteArray(name) + " worst";
  if (!worstOnly) PrintTimeRatio(median.constData(), Median(lookups), Median(floors));
  PrintTimeRatio(worstName.constData(), lookups[worst], floors[worst]);
}

}  // namespace

void SentenceFigures(bool quick) {
  const Table sample = MakeTable([](int e) { return SampleDescription(e / 2, e % 2 == 0); });
  Lookups("sentence lookup, prose sample,", sample, quick ? 97 : 5, quick ? 1 : 5, false);
  std::printf("# goal: under 2000 us\n");

  const Table largest = MakeTable([](int e) { return LargestText(e); });
  Lookups("sentence lookup, largest table,", largest, quick ? 277 : 83, quick ? 1 : 3, true);
  std::printf("# goal: under 50000 us worst\n");

  // The build against its floor: the texts split and tokenized, all the
  // index must do before it counts.
  std::vector<double> build, floor;
  for (int r = 0; r < (quick ? 1 : 3); ++r) {
    const auto [m, f] = MeasurePair(
        1, [&] { const SimilarSentences index(largest.english); },
        [&] {
          qsizetype n = 0;
          for (const QString& text : largest.unicode)
            for (const SentenceSpan& s : SplitSentences(text)) n += TextTokens(QStringView(text).mid(s.start, s.length)).size();
          if (n == 0) std::exit(1);
        });
    build.push_back(m);
    floor.push_back(f);
  }
  PrintTimeRatio("sentence index build, largest table", Median(build), Median(floor));
  std::printf("# goal: under 1000000 us, in the background\n");
}

}  // namespace bench
