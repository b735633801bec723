#include "bench/similar_figures.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "similar/similar_texts.h"
#include "similar/text_tokens.h"
#include "similar/word_diff.h"
#include "tools/sample_game.h"

namespace bench {

namespace {

constexpr int Texts = 2 * MonsterCount;

}  // namespace

QString LargestText(int e) {
  QString text = SampleDescription(e / 2, e % 2 == 0);
  quint32 state = quint32(e) * 2654435761u + 1;
  while (text.size() < DescriptionLimit) {
    state = state * 1664525u + 1013904223u;
    const int other = int((state >> 8) % Texts);
    text += QStringLiteral("\r\n\r\n") + SampleDescription(other / 2, other % 2 == 0);
  }
  text.truncate(DescriptionLimit);
  return text;
}

namespace {

// The lookup over texts, every one of them translated: each fifth one as
// the query (a sample when quick), each timed as the median of a few runs,
// so that one preemption does not pass for the worst. The floor counts the
// words each text shares with the query, over word ids made beforehand.
// Returns the time of the index's building.
double LookupFigures(const char* name, const std::vector<QString>& unicode, bool quick) {
  PageTexts english;
  TextMemory work;
  for (int e = 0; e < Texts; ++e) {
    english[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(unicode[size_t(e)]);
    work.russian[size_t(e / 2)][size_t(e % 2)] = AnsiString(DescriptionLimit, char(0xE0));
  }
  std::vector<double> build;
  const SimilarTexts index(english);
  for (int r = 0; r < (quick ? 1 : 3); ++r) build.push_back(TimeMicros([&] { const SimilarTexts again(english); }));

  QHash<QString, int> ids;
  std::vector<std::vector<int>> words(Texts);
  for (int e = 0; e < Texts; ++e)
    for (const TextToken& t : TextTokens(unicode[size_t(e)])) {
      if (t.key.isEmpty()) continue;
      auto id = ids.constFind(t.key);
      if (id == ids.cend()) id = ids.insert(t.key, int(ids.size()));
      words[size_t(e)].push_back(id.value());
    }

  const int step = quick ? 83 : 5;
  const int reps = quick ? 1 : 3;
  std::vector<double> lookups, floors;
  qsizetype rows = 0;
  for (int e = 0; e < Texts; e += step) {
    if (words[size_t(e)].empty()) continue;
    std::vector<char> inQuery(size_t(ids.size()), 0);
    long long shared = 0;
    const auto [m, f] = MeasurePair(
        reps, [&] { rows += index.Find(e / 2, TextPage(e % 2), work).size(); },
        [&] {
          std::fill(inQuery.begin(), inQuery.end(), 0);
          for (int id : words[size_t(e)]) inQuery[size_t(id)] = 1;
          shared = 0;
          for (const std::vector<int>& text : words)
            for (int id : text) shared += inQuery[size_t(id)];
        });
    if (shared == 0) {
      std::fprintf(stderr, "kmd_bench: the similar floor shared no word\n");
      std::exit(1);
    }
    lookups.push_back(m);
    floors.push_back(f);
  }
  if (rows == 0) {
    std::fprintf(stderr, "kmd_bench: the similar lookup found nothing\n");
    std::exit(1);
  }
  const size_t worst = size_t(std::max_element(lookups.begin(), lookups.end()) - lookups.begin());
  PrintTimeRatio(qPrintable(QStringLiteral("similar lookup median%1").arg(QLatin1String(name))), Median(lookups),
                 Median(floors));
  PrintTimeRatio(qPrintable(QStringLiteral("similar lookup worst%1").arg(QLatin1String(name))), lookups[worst],
                 floors[worst]);
  return Median(build);
}

}  // namespace

void SimilarFigures(bool quick) {
  // The sample game's own prose, as a translator meets it.
  std::vector<QString> prose;
  for (int e = 0; e < Texts; ++e) prose.push_back(SampleDescription(e / 2, e % 2 == 0));
  LookupFigures(", prose sample", prose, quick);
  std::printf("# goal: under 2000 us\n");
  // The largest legal table: every text at the limit.
  std::vector<QString> unicode;
  for (int e = 0; e < Texts; ++e) unicode.push_back(LargestText(e));
  PrintTime("similar index build", LookupFigures("", unicode, quick));
  std::printf("# goal: under 50000 us worst\n");

  // The diff of two maximal texts, alike (one word changed) and unlike; the
  // floor tokenizes both.
  QString alike = unicode[0];
  alike.replace(alike.indexOf(QLatin1String(" the ")), 5, QStringLiteral(" one "));
  double worstDiff = 0, worstFloor = 0;
  for (const QString* other : {&alike, &unicode[size_t(Texts / 2 + 1)]}) {
    qsizetype tokens = 0;
    const auto [m, f] = MeasurePair(
        quick ? 1 : 15, [&] { tokens = WordDiff(unicode[0], *other).size(); },
        [&] { tokens = TextTokens(unicode[0]).size() + TextTokens(*other).size() + (tokens & 0); });
    if (m > worstDiff) {
      worstDiff = m;
      worstFloor = f;
    }
  }
  PrintTimeRatio("similar diff of two maximal texts worst", worstDiff, worstFloor);
  std::printf("# goal: under 5000 us\n");
}

}  // namespace bench
