#include "bench/check_figures.h"
#include "bench/bench_work.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "checks/checks.h"
#include "checks/word_counts.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "spell/spell_engine.h"

namespace bench {

namespace {

WorkTexts TableWork() {
  WorkTexts work;
  work.note = AnsiToUnicode(BenchWork().Note());
  for (const MonsterRecord& m : BenchWork().Monsters)
    work.monsters.append({AnsiToUnicode(m.Name_Eng), AnsiToUnicode(m.Name_Rus), AnsiToUnicode(m.Text_Eng_Male),
                          AnsiToUnicode(m.Text_Rus_Male), AnsiToUnicode(m.Text_Eng_Female),
                          AnsiToUnicode(m.Text_Rus_Female)});
  return work;
}

// The floor: one pass of a regular expression (the double-space check's
// own pattern) over each text, counting its matches.
qsizetype RegexPass(const QRegularExpression& re, const QString& text) {
  qsizetype n = 0;
  for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext(); it.next()) ++n;
  return n;
}

}  // namespace

void CheckFigures(bool quick) {
  const WorkTexts work = TableWork();
  SpellEngine engine;
  engine.LoadDictionary();
  std::vector<double> contextTimes;
  std::unique_ptr<CheckContext> context;
  for (int r = 0; r < (quick ? 1 : 5); ++r)
    contextTimes.push_back(TimeMicros([&] { context = std::make_unique<CheckContext>(work.monsters, &engine); }));

  QRegularExpression re(QStringLiteral("[ \\x{00A0}]{2,}"));
  re.optimize();
  qsizetype findings = 0, floorMatches = 0;
  const auto [all, allFloor] = MeasurePair(
      quick ? 2 : 21, [&] { findings = CheckWork(*context, work).size(); },
      [&] {
        floorMatches = 0;
        for (const MonsterTexts& m : work.monsters) floorMatches += RegexPass(re, m.russianMale) + RegexPass(re, m.russianFemale);
      });
  if (findings == 0) {
    std::fprintf(stderr, "kmd_bench: the checks found nothing in the largest table\n");
    std::exit(1);
  }
  std::printf("# checks: %lld findings over the largest table%s\n", (long long)findings,
              engine.IsOn() ? "" : " (no dictionary)");
  PrintTimeRatio("checks whole table", all, allFloor);
  // Where the time goes: each check alone (the scan into words included in each).
  std::printf("# each check alone:");
  for (int i = 0; i < CheckCount; ++i) {
    std::vector<double> t;
    for (int r = 0; r < (quick ? 1 : 5); ++r)
      t.push_back(TimeMicros([&] { CheckWork(*context, work, CheckSet().With(CheckId(i))); }));
    std::printf(" %s %.1f ms;", qPrintable(CheckName(CheckId(i))), Median(t) / 1000);
  }
  std::printf("\n");
  std::printf("# goal: under 50000 us\n");

  const MonsterTexts& m = work.monsters[1];
  const auto [pane, paneFloor] = MeasurePair(
      quick ? 3 : 201, [&] { findings = CheckPage(*context, 1, Page::Male, m.englishMale, m.russianMale).size(); },
      [&] { floorMatches = RegexPass(re, m.russianMale); });
  PrintTimeRatio("checks one maximal pane", pane, paneFloor);
  std::printf("# goal: under 2000 us\n");
  PrintTime("checks context (once per work)", Median(contextTimes));

  WorkWordCounts counts;
  const double words = Median({TimeMicros([&] { counts = CountWords(work); }), TimeMicros([&] { counts = CountWords(work); }),
                               TimeMicros([&] { counts = CountWords(work); })});
  std::printf("# word counts: %lld English words\n", (long long)counts.all.english);
  PrintTime("word counts", words);
}

}  // namespace bench
