// kmd_bench: speed and memory of the editor against the plainest way of doing
// the same work, measured in the same run.
//
//   kmd_bench [--quick] [FIGURE...]
//
// FIGURE is one of catalogue, load, save, journal, search, find, untranslated,
// replace, checks, po, similar, sentences, paint, typing, checks-panel, open, startup, linguist, memory, spelling, marktyping,
// spellstart (all when none is given). --quick, or KMD_BENCH_QUICK=1 in the
// environment, runs each figure a few times only: it proves the program works
// and its figures mean little.

#include <QApplication>
#include "bench/bench_work.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <functional>

#include "bench/bench_support.h"
#include "bench/check_figures.h"
#include "bench/silent_view.h"
#include "bench/figures.h"
#include "bench/po_figures.h"
#include "bench/similar_figures.h"
#include "bench/text_figures.h"
#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/editor.h"
#include "edit/editor_view.h"
#include "edit/journal_keeper.h"
#include "file/file_stamp.h"
#include "file/journal_file.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/messages.h"
#include "tools/sample_game.h"

using namespace bench;

namespace {

// Aborts the run on any message: a benchmark whose work failed measures nothing.
class FailingMessages final : public MessageSink {
 public:
  void Show(MessageIcon, const QString& text) override {
    std::fprintf(stderr, "kmd_bench: unexpected message: %s\n", qUtf8Printable(text));
    std::exit(1);
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    Show(icon, text);
    return false;
  }
};

void Fail(const char* what) {
  std::fprintf(stderr, "kmd_bench: %s\n", what);
  std::exit(1);
}

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot read a file it wrote");
  return file.readAll();
}

// Text of exactly size ANSI characters, Russian prose with line breaks.
AnsiString LongText(int size, int seed) {
  const AnsiString line = UnicodeToAnsi(QStringLiteral(
      "Этот зверь бродит по нижним пещерам в поисках всего, что блестит; его шкура покрыта "
      "старыми шрамами. Monster %1.\r\n").arg(seed));
  AnsiString text;
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  text.truncate(size);
  return text;
}

// Every Russian text at its limit, accepted through the work model (so that
// its listeners, the find cache among them, hear of it); nothing saved.
void FillLargestTable() {
  TranslationTexts texts;
  texts.note = AnsiString(CopyrightLimit, 'a');
  for (int i = 0; i < MonsterCount; ++i)
    texts.Set(i, LongText(DescriptionLimit, i), LongText(DescriptionLimit, i + MonsterCount));
  BenchWork().ApplyTexts(texts, QString());
}

struct Setup {
  QString gameDir;       // the sample game
  QString largestFile;   // the largest legal translation file, in gameDir
  bool quick = false;
};

void Catalogue(const Setup& s) {
  const QString adom = QDir(s.gameDir).filePath(QLatin1String(AdomFileName));
  const QString kelva = QDir(s.gameDir).filePath(QLatin1String(KelvaFileName));
  const auto [m, f] = MeasurePair(
      s.quick ? 3 : 101, [&] { if (!LoadGameNames(BenchWork(), s.gameDir)) Fail("LoadGameNames failed"); },
      [&] {
        QFile a(adom);
        QFile k(kelva);
        if (!a.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) Fail("cannot open the game");
        const QByteArray bytesA = a.readAll();
        const QByteArray bytesK = k.readAll();
        if (bytesA.isEmpty() || bytesK.isEmpty()) Fail("empty game file");
      });
  PrintTimeRatio("catalogue", m, f);
}

void Load(const Setup& s) {
  const auto [m, f] = MeasurePair(
      s.quick ? 3 : 51,
      [&] {
        if (LoadTranslations(BenchWork(), s.largestFile) != 1) Fail("LoadTranslations failed");
      },
      [&] {
        if (ReadWhole(s.largestFile).isEmpty()) Fail("empty translation file");
      },
      [] { ClearTranslations(BenchWork()); });
  ClearTranslations(BenchWork());
  if (LoadTranslations(BenchWork(), s.largestFile) != 1 || BenchWork().Monsters[MonsterCount - 1].Text_Rus_Female.size() != DescriptionLimit)
    Fail("load lost text");
  PrintTimeRatio("load", m, f);

  // Open below the window as the user feels it: the reader with the stamp
  // the journal's change check keeps, then the model.
  const auto [o, of] = MeasurePair(
      s.quick ? 3 : 51,
      [&] {
        TranslationTexts texts;
        FileStamp stamp;
        if (ReadTranslations(s.largestFile, texts, &stamp).kind != ReadOutcome::Kind::Whole || stamp.size < 0)
          Fail("open failed");
        BenchWork().Load(texts);
      },
      [&] {
        if (ReadWhole(s.largestFile).isEmpty()) Fail("empty translation file");
      },
      [] { ClearTranslations(BenchWork()); });
  PrintTimeRatio("open: reader, change stamp and model", o, of);

  // The check before Save that the file is as last seen: once with a stamp
  // taken just after the file changed (the times alone cannot be trusted, the
  // content is read and hashed), once with one taken long after.
  TranslationTexts texts;
  FileStamp fresh;
  ReadTranslations(s.largestFile, texts, &fresh);
  FileStamp settled = fresh;
  settled.seenAt += 10'000;
  const auto [r, rf] = MeasurePair(
      s.quick ? 3 : 51, [&] { if (!StampStillHolds(s.largestFile, fresh)) Fail("the stamp does not hold"); },
      [&] { if (ReadWhole(s.largestFile).isEmpty()) Fail("empty translation file"); });
  PrintTimeRatio("change check before Save, content read", r, rf);
  const auto [t, tf] = MeasurePair(
      s.quick ? 3 : 51, [&] { if (!StampStillHolds(s.largestFile, settled)) Fail("the stamp does not hold"); },
      [&] { if (ReadWhole(s.largestFile).isEmpty()) Fail("empty translation file"); });
  PrintTimeRatio("change check before Save, times trusted", t, tf);
  ClearTranslations(BenchWork());
}

void Save(const Setup& s) {
  ClearTranslations(BenchWork());
  FillLargestTable();
  const QString measuredPath = QDir(s.gameDir).filePath(QStringLiteral("saved.dat"));
  const QString floorPath = QDir(s.gameDir).filePath(QStringLiteral("floor.dat"));
  SaveTranslations(BenchWork(), measuredPath);
  const QByteArray bytes = ReadWhole(measuredPath);
  if (bytes != ReadWhole(s.largestFile)) Fail("save does not reproduce the largest file");
  const auto [m, f] = MeasurePair(
      s.quick ? 3 : 31, [&] { SaveTranslations(BenchWork(), measuredPath); },
      [&] {
        QSaveFile file(floorPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
          Fail("cannot write the floor file");
      });
  PrintTimeRatio("save", m, f);
}

// The recovery journal of the largest legal table (every text at its limit,
// current and saved all different) as the journal keeper writes it: taken
// from the table, put together and written atomically. The floor writes the
// same bytes through QSaveFile in one write.
void Journal(const Setup& s) {
  ClearTranslations(BenchWork());
  FillLargestTable();
  WorkSnapshot work = BenchWork().Snapshot();
  for (int i = 0; i < MonsterCount; ++i) {
    work.records[size_t(i)].savedMale = LongText(DescriptionLimit, i + 2 * MonsterCount);
    work.records[size_t(i)].savedFemale = LongText(DescriptionLimit, i + 3 * MonsterCount);
  }
  work.savedNote = AnsiString(CopyrightLimit, 's');
  BenchWork().Restore(work);
  SilentView view;
  Editor editor(BenchWork(), view);
  JournalKeeper keeper(view, editor, s.gameDir, s.gameDir);
  const QString measuredPath = QDir(s.gameDir).filePath(QStringLiteral("journal.kmj"));
  const QString floorPath = QDir(s.gameDir).filePath(QStringLiteral("journal-floor.kmj"));
  const QByteArray bytes = JournalBytes(keeper.Capture());
  if (bytes.isEmpty()) Fail("the largest table makes no journal");
  const auto [m, f] = MeasurePair(
      s.quick ? 3 : 31,
      [&] {
        if (!SaveJournal(measuredPath, keeper.Capture())) Fail("cannot write the journal");
      },
      [&] {
        QSaveFile file(floorPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
          Fail("cannot write the floor file");
      });
  std::printf("# largest journal: %lld bytes\n", qint64(bytes.size()));
  PrintTimeRatio("journal write", m, f);  // goal: a ratio of at most 1.5
  ClearTranslations(BenchWork());
}

void Search(const Setup& s) {
  if (!LoadGameNames(BenchWork(), s.gameDir)) Fail("LoadGameNames failed");
  QStringList prefixes;
  for (const MonsterRecord& monster : BenchWork().Monsters) {
    const QString name = AnsiToUnicode(monster.Name_Eng);
    for (qsizetype n = 1; n <= name.size(); ++n) prefixes.append(name.left(n));
  }
  // A search that finds nothing looks at every name: the worst case.
  prefixes.append(QStringLiteral("zzz"));
  SilentView view;
  Editor editor(BenchWork(), view);
  // Each prefix is searched several times and its median taken, so that one
  // preemption of this process on a busy machine does not pass for the
  // worst search.
  const int passes = s.quick ? 1 : 7;
  std::vector<std::vector<double>> times(size_t(prefixes.size()));
  for (int p = 0; p < passes; ++p)
    for (qsizetype i = 0; i < prefixes.size(); ++i)
      times[size_t(i)].push_back(TimeMicros([&] { editor.Search(prefixes[i]); }));
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  PrintTime("search median", Median(medians));
  PrintTime("search worst", Max(medians), "goal: under 1000 us");
}

// The child side of the memory figure without a window: the catalogue, then
// the file named by KMD_BENCH_LOAD when set.
int MemoryChild() {
  FailingMessages messages;
  SetMessageSink(&messages);
  if (!LoadGameNames(BenchWork())) return 1;
  const QByteArray file = qgetenv("KMD_BENCH_LOAD");
  if (!file.isEmpty() && LoadTranslations(BenchWork(), QString::fromLocal8Bit(file)) != 1) return 1;
  PrintProbe();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--memory-child") == 0) return MemoryChild();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt wants a private runtime folder; without one every child would warn.
  char runtimeDir[] = "/tmp/kmd_bench_runtime-XXXXXX";
  const bool ownRuntimeDir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && mkdtemp(runtimeDir);
  if (ownRuntimeDir) qputenv("XDG_RUNTIME_DIR", runtimeDir);
  struct RemoveRuntimeDir {
    bool own;
    const char* path;
    ~RemoveRuntimeDir() {
      if (own) QDir(QString::fromLocal8Bit(path)).removeRecursively();
    }
  } removeRuntimeDir{ownRuntimeDir, runtimeDir};
  // The editor's children keep their journals there, never in the user's.
  const QTemporaryDir dataHome;
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
  // Their settings and this program's (recent files, the file dialog's
  // history) likewise.
  const QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
  QApplication app(argc, argv);
  FailingMessages messages;
  SetMessageSink(&messages);

  Setup s;
  s.quick = qEnvironmentVariableIntValue("KMD_BENCH_QUICK") != 0;
  QStringList figures;
  for (const QString& a : app.arguments().mid(1)) {
    if (a == QLatin1String("--quick"))
      s.quick = true;
    else
      figures.append(a);
  }
  const auto wanted = [&](const char* f) { return figures.isEmpty() || figures.contains(QLatin1String(f)); };

  QTemporaryDir temp;
  if (!temp.isValid()) Fail("cannot make a temporary folder");
  s.gameDir = temp.path();
  QString error;
  if (!WriteSampleGame(s.gameDir, &error)) Fail(qPrintable(error));
  if (!LoadGameNames(BenchWork(), s.gameDir)) Fail("LoadGameNames failed");
  FillLargestTable();
  s.largestFile = QDir(s.gameDir).filePath(QStringLiteral("largest.dat"));
  SaveTranslations(BenchWork(), s.largestFile);
  std::printf("# largest file: %lld bytes; %s\n", QFileInfo(s.largestFile).size(),
              s.quick ? "quick mode, figures not meaningful" : "medians over repeated runs");

  if (wanted("catalogue")) Catalogue(s);
  if (wanted("load")) Load(s);
  if (wanted("save")) Save(s);
  if (wanted("journal")) Journal(s);
  if (wanted("search")) Search(s);
  if (wanted("find") || wanted("untranslated") || wanted("replace")) {
    ClearTranslations(BenchWork());
    FillLargestTable();
    if (wanted("find")) FindFigures(s.quick);
    if (wanted("untranslated")) UntranslatedFigures(s.quick);
    if (wanted("replace")) ReplaceFigures(s.quick);
  }
  if (wanted("checks")) {
    ClearTranslations(BenchWork());
    FillLargestTable();
    CheckFigures(s.quick);
  }
  if (wanted("po")) {
    ClearTranslations(BenchWork());
    FillLargestTable();
    PoExport(s.gameDir, s.quick);
    PoImport(s.gameDir, s.quick);
  }
  if (wanted("similar")) SimilarFigures(s.quick);
  if (wanted("sentences")) SentenceFigures(s.quick);
  FigureContext context{s.gameDir, s.largestFile, s.quick};
  if (wanted("paint")) Paint(context);
  if (wanted("typing")) TypingStall(context);
  if (wanted("checks-panel")) ChecksAccept(context);
  if (wanted("open")) OpenFigure(context);
  if (wanted("startup") || wanted("linguist")) Startup(context, wanted("startup"), wanted("linguist"));
  if (wanted("spelling")) Spelling(context);
  if (wanted("marktyping")) MarkTyping(context);
  if (wanted("spellstart")) SpellStartup(context);
  if (wanted("memory")) {
    if (!WindowMemory(context))
      MemoryFigure(context, QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child")}, {},
                   "memory (catalogue, no window)");
  }
  return 0;
}
