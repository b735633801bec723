#include "bench/check_figures.h"
#include "bench/bench_work.h"

#include <QCryptographicHash>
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

// Prose of our own in both languages, for a table whose texts meet every
// rule of the agreement checks (pronouns as subjects, agreeing words, nouns
// after numerals in digits and words, quoted speech, "it"): sound and faulty
// sentences, the female ones where the English says she, the male ones he.
struct Row {
  char sex;  // 'f', 'm', or 'n' for either
  const char16_t* english;
  const char16_t* russian;
};

const Row Rows[] = {
    {'f', u"She stole the gold.", u"Она утащила золото."},
    {'f', u"She lives where the dragon slept.", u"Она живёт там, где спал дракон."},
    {'f', u"She saw a dragon that flew away.", u"Она увидела дракона, который улетел."},
    {'f', u"She says: \"He will come.\"", u"Она говорит: «Он придёт»."},
    {'f', u"She took the sword and raised it.", u"Она взяла меч и подняла его."},
    {'f', u"She is strong. The king feared her.", u"Она сильна. Король боялся её."},
    {'f', u"She stole the gold.", u"Она утащил золото."},
    {'f', u"Many died because of her.", u"Многие погибли из-за него."},
    {'f', u"She was born in the hills.", u"Она родился в холмах, и она была голодна."},
    {'f', u"Her skin is green.", u"Его кожа зелёная."},
    {'f', u"She is ready.", u"Она готов."},
    {'f', u"She ran and hid.", u"Она убежал и спряталась, а потом она ушла."},
    {'m', u"He is strong and fears nothing.", u"Он силён и ничего не боится."},
    {'m', u"He carried his sister home.", u"Он отнёс сестру домой."},
    {'m', u"He hid, when the witch came.", u"Он спрятался, когда пришла ведьма."},
    {'m', u"He came from the north.", u"Он пришла с севера."},
    {'m', u"The rats follow him.", u"Крысы следуют за ней."},
    {'m', u"He is very strong.", u"Он очень сильная."},
    {'m', u"He ate two wolves and one sheep.", u"Он съел 2 волка и 1 овцу."},
    {'n', u"It has 5 heads.", u"У него 5 голов."},
    {'n', u"In 1995, 21 knights and 3 mages came.", u"В 1995 году пришли 21 рыцарь и 3 мага."},
    {'n', u"It is 2.5 metres tall.", u"Его рост 2,5 метра."},
    {'n', u"Two wolves and five sheep.", u"Два волка и пять овец."},
    {'n', u"It lived 5 years among 12 people.", u"Он прожил 5 лет среди 12 человек."},
    {'n', u"Found on the 5th level.", u"Встречается на 5-м уровне."},
    {'n', u"5 sheep.", u"5 овцы."},
    {'n', u"It has 3 heads.", u"У него 3 голова."},
    {'n', u"Five snakes attacked.", u"Пять змея напали."},
    {'n', u"Two wolves came.", u"Два волк пришли."},
    {'n', u"Eleven knights follow it.", u"За ним идут 11 рыцаря."},
    {'n', u"22 wolves and 25 rats came.", u"Пришли 22 волки и 25 крысы."},
    {'n', u"It has nine heads and seven tails.", u"У него девять голов и семь хвостов."},
};

// Every text of the work some twenty sentences of Rows, a different choice
// in each, with the monsters' own names and English.
WorkTexts ProseWork() {
  WorkTexts work;
  work.note = AnsiToUnicode(BenchWork().Note());
  const int n = int(std::size(Rows));
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = BenchWork().Monsters[i];
    QString text[2][2];  // [female][english, russian]
    for (int female = 0; female < 2; ++female)
      for (int k = 0, taken = 0; taken < 20; ++k) {
        const Row& r = Rows[(i * 7 + k * (female ? 5 : 3)) % n];
        if (r.sex != 'n' && (r.sex == 'f') != bool(female)) continue;
        ++taken;
        const QString sep = taken % 6 == 0 ? u"\r\n"_qs : u" "_qs;
        text[female][0] += QString::fromUtf16(r.english) + sep;
        text[female][1] += QString::fromUtf16(r.russian) + sep;
      }
    work.monsters.append({AnsiToUnicode(m.Name_Eng), AnsiToUnicode(m.Name_Rus), text[0][0], text[0][1], text[1][0],
                          text[1][1]});
  }
  return work;
}

// What the checks found, as one digest: a change of the checks' speed must
// leave it as it was.
QByteArray Digest(const QList<Finding>& findings) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const Finding& f : findings)
    hash.addData(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                     .arg(f.monster)
                     .arg(int(f.page))
                     .arg(int(f.check))
                     .arg(f.start)
                     .arg(f.length)
                     .arg(f.message)
                     .toUtf8());
  return hash.result().toHex().left(16);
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
  std::printf("# checks: %lld findings over the largest table%s, digest %s\n", (long long)findings,
              engine.IsOn() ? "" : " (no dictionary)", Digest(CheckWork(*context, work)).constData());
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

  // Prose that meets every rule, with a context of its own made in each run
  // as the checks panel makes one for each check of the whole work.
  const WorkTexts prose = ProseWork();
  QList<Finding> proseFindings;
  const auto [p, pFloor] = MeasurePair(
      quick ? 2 : 21,
      [&] {
        const CheckContext fresh(prose.monsters, &engine);
        proseFindings = CheckWork(fresh, prose);
      },
      [&] {
        floorMatches = 0;
        for (const MonsterTexts& m : prose.monsters)
          floorMatches += RegexPass(re, m.russianMale) + RegexPass(re, m.russianFemale);
      });
  std::printf("# checks: %lld findings over the prose table, digest %s\n", (long long)proseFindings.size(),
              Digest(proseFindings).constData());
  PrintTimeRatio("checks whole prose table", p, pFloor);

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
