#include "bench/text_figures.h"
#include "bench/bench_work.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "bench/silent_view.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/editor.h"
#include "edit/find_replace.h"
#include "edit/progress.h"
#include "platform/code_page.h"
#include "platform/messages.h"

namespace bench {

namespace {

// Says Yes to the replacement question; any other message ends the run.
class YesMessages final : public MessageSink {
 public:
  YesMessages() : previous_(SetMessageSink(this)) {}
  ~YesMessages() override { SetMessageSink(previous_); }
  void Show(MessageIcon, const QString& text) override {
    std::fprintf(stderr, "kmd_bench: unexpected message: %s\n", qUtf8Printable(text));
    std::exit(1);
  }
  bool AskYesNo(MessageIcon, const QString&) override { return true; }

 private:
  MessageSink* previous_;
};

std::vector<const AnsiString*> AllTexts() {
  std::vector<const AnsiString*> texts;
  for (const MonsterRecord& m : BenchWork().Monsters)
    for (const AnsiString* t : {&m.Name_Eng, &m.Name_Rus, &m.Text_Eng_Male, &m.Text_Rus_Male, &m.Text_Eng_Female,
                                &m.Text_Rus_Female})
      texts.push_back(t);
  return texts;
}

// Queries of every kind: one frequent letter (most matches), a frequent
// letter then a rare one (each start compared, nothing found), a frequent
// pair of letters, a word, a long
// phrase whose first characters match often, Latin, and one found nowhere.
const QStringList Queries = {
    QStringLiteral("о"),
    QStringLiteral("оъ"),
    QStringLiteral("ст"),
    QStringLiteral("пещерам"),
    QStringLiteral("Этот зверь бродит по нижним пещерам в поисках всего, что блестит; нет"),
    QStringLiteral("monster"),
    QStringLiteral("щщщ"),
};

}  // namespace

void FindFigures(bool quick) {
  SilentView view;
  Editor editor(BenchWork(), view);
  FindReplace find(editor, view, view);
  const int reps = quick ? 1 : 15;

  // The first find after a load: the searcher has seen every text before,
  // and the model's event of the load (untimed) makes it look at all of
  // them again.
  TranslationTexts table;
  for (int i = 0; i < MonsterCount; ++i) table.Set(i, BenchWork().Monsters[i].Text_Rus_Male, BenchWork().Monsters[i].Text_Rus_Female);
  std::vector<double> cold;
  TextFinder finder(BenchWork());
  finder.Find(Queries[0], FindEverywhere);
  for (int r = 0; r < reps; ++r) {
    BenchWork().Load(table);
    cold.push_back(TimeMicros([&] { finder.Find(Queries[0], FindEverywhere); }));
  }

  // The floor: the same scan over texts lowered beforehand, counting matches.
  std::vector<AnsiString> lowered;
  for (const AnsiString* t : AllTexts()) lowered.push_back(AnsiLowerCase(*t));
  double worst = 0, worstFloor = 0;
  QString worstQuery;
  for (const QString& q : Queries) {
    const AnsiString key = AnsiLowerCase(UnicodeToAnsi(q));
    qsizetype found = 0, floorFound = 0;
    const auto [m, f] = MeasurePair(
        reps, [&] { found = find.Find(q, FindEverywhere).total; },
        [&] {
          floorFound = 0;
          for (const AnsiString& t : lowered)
            for (qsizetype at = t.indexOf(key); at >= 0; at = t.indexOf(key, at + key.size())) ++floorFound;
        });
    if (found != floorFound) {
      std::fprintf(stderr, "kmd_bench: find found %lld, the floor %lld\n", (long long)found, (long long)floorFound);
      std::exit(1);
    }
    std::printf("# find \"%s\": %.0f us (floor %.0f us), %lld matches\n", qUtf8Printable(q.left(12)), m, f,
                (long long)found);
    if (m > worst) {
      worst = m;
      worstFloor = f;
      worstQuery = q.left(12);
    }
  }
  std::printf("# find worst query: \"%s\"\n", qUtf8Printable(worstQuery));
  PrintTimeRatio("find worst", worst, worstFloor);

  // The window's options: е = ё (four first bytes for "е") and whole words,
  // against the same floor (which tells е from ё, so only the time is
  // compared).
  double optionsWorst = 0, optionsFloor = 0;
  volatile qsizetype sink = 0;
  for (const QString& q : Queries + QStringList{QStringLiteral("е"), QStringLiteral("зверь")}) {
    const AnsiString key = AnsiLowerCase(UnicodeToAnsi(q));
    const auto [m, f] = MeasurePair(
        reps, [&] { find.Find(q, FindEverywhere, {.wholeWords = true, .yoIsE = true}); },
        [&] {
          qsizetype n = 0;
          for (const AnsiString& t : lowered)
            for (qsizetype at = t.indexOf(key); at >= 0; at = t.indexOf(key, at + key.size())) ++n;
          sink = n;
        });
    if (m > optionsWorst) {
      optionsWorst = m;
      optionsFloor = f;
    }
  }
  PrintTimeRatio("find worst, whole words, е = ё", optionsWorst, optionsFloor);
  PrintTime("find first after load", Median(cold), "goal: under 10000 us, also for find worst");
}

void UntranslatedFigures(bool quick) {
  // Worst case: every monster translated but the one just behind the
  // current one, so the whole table is looked at.
  const AnsiString keep = BenchWork().Monsters[0].Text_Rus_Male;
  const AnsiString female = BenchWork().Monsters[0].Text_Rus_Female;
  BenchWork().Accept(0, AnsiString(), female);
  const int calls = 1000;
  int found = NoMonster;
  volatile int floorCount = 0;
  const auto [m, f] = MeasurePair(
      quick ? 3 : 51,
      [&] {
        for (int c = 0; c < calls; ++c) found = UntranslatedMonster(BenchWork(), 1, true);
      },
      [&] {
        for (int c = 0; c < calls; ++c) {
          int n = 0;
          for (const MonsterRecord& r : BenchWork().Monsters)
            n += r.Text_Rus_Male.isEmpty() + r.Text_Rus_Female.isEmpty() + r.Text_Eng_Male.isEmpty() +
                 r.Text_Eng_Female.isEmpty();
          floorCount = n;
        }
      });
  BenchWork().Accept(0, keep, female);
  if (found != 0) {
    std::fprintf(stderr, "kmd_bench: next untranslated went to monster %d\n", found);
    std::exit(1);
  }
  PrintTimeRatio("next untranslated worst", m / calls, f / calls);
  std::printf("# goal: under 1000 us\n");
}

void ReplaceFigures(bool quick) {
  YesMessages yes;
  SilentView view;
  Editor editor(BenchWork(), view);
  FindReplace find(editor, view, view);
  // The replacement is shorter, so no text at the limit passes it.
  const QString query = QStringLiteral("пещерам");
  const QString replacement = QStringLiteral("гротам");
  std::vector<AnsiString> before;
  std::vector<QString> unicode;
  for (const MonsterRecord& m : BenchWork().Monsters) {
    before.push_back(m.Text_Rus_Male);
    before.push_back(m.Text_Rus_Female);
  }
  for (const AnsiString& t : before) unicode.push_back(AnsiToUnicode(t));
  TranslationTexts table;
  for (int i = 0; i < MonsterCount; ++i) table.Set(i, before[size_t(2 * i)], before[size_t(2 * i + 1)]);
  const auto restore = [&] { BenchWork().ApplyTexts(table, QString()); };
  int replaced = 0;
  std::vector<QString> results(unicode.size());
  const auto [m, f] = MeasurePair(
      quick ? 3 : 21, [&] { replaced = find.ReplaceAll(query, replacement); },
      [&] {
        for (size_t i = 0; i < unicode.size(); ++i) {
          results[i] = unicode[i];
          results[i].replace(query, replacement, Qt::CaseInsensitive);
        }
      },
      restore);
  restore();
  replaced = find.ReplaceAll(query, replacement);
  for (int i = 0; i < MonsterCount; ++i) {
    const bool same = i == FixedMonster || (UnicodeToAnsi(results[size_t(2 * i)]) == BenchWork().Monsters[i].Text_Rus_Male &&
                                            UnicodeToAnsi(results[size_t(2 * i + 1)]) == BenchWork().Monsters[i].Text_Rus_Female);
    if (replaced == 0 || !same) {
      std::fprintf(stderr, "kmd_bench: replace-all and its floor disagree at monster %d\n", i);
      std::exit(1);
    }
  }
  restore();
  PrintTimeRatio("replace all", m, f);

  // As the window does it: the list of every match, all of them chosen, the
  // case kept, е = ё.
  const FindOptions options{.yoIsE = true};
  const auto [mc, fc] = MeasurePair(
      quick ? 3 : 21,
      [&] {
        replaced = find.ReplaceChosen(query, replacement, find.ReplaceableMatches(query, options), options, true);
      },
      [&] {
        for (size_t i = 0; i < unicode.size(); ++i) {
          results[i] = unicode[i];
          results[i].replace(query, replacement, Qt::CaseInsensitive);
        }
      },
      restore);
  restore();
  PrintTimeRatio("replace listed, case kept", mc, fc);
  std::printf("# goal: ratio 2 or less\n");
}

}  // namespace bench
