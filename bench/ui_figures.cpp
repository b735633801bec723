#include <QAbstractItemView>
#include "bench/bench_work.h"
#include <algorithm>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QWindow>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/journal_keeper.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "checks/checks.h"
#include "ui/Unit_main.h"
#include "ui/checks_panel.h"
#include "ui/text_marks.h"

namespace bench {

bool WaitExposed(QWidget& widget) {
  const QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (widget.windowHandle() && widget.windowHandle()->isExposed()) {
      QCoreApplication::processEvents();
      return true;
    }
  }
  return false;
}

namespace {

QString Sibling(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

struct StartupRuns {
  std::vector<double> micros;
  std::vector<double> rssKib;
};

bool Record(const ChildResult& r, StartupRuns& runs) {
  const double elapsed = OutputValue(r.output, "elapsed-us");
  const double rss = OutputValue(r.output, "peak-rss-kib");
  if (!r.ok || elapsed <= 0 || rss <= 0) return false;
  runs.micros.push_back(elapsed);
  runs.rssKib.push_back(rss);
  return true;
}

// Start-ups of the editor, of the bare program and of the bare program with a
// label, in turn, in the game folder, with env added to the environment.
void StartupOn(const FigureContext& c, const QStringList& env, const char* platform) {
  const int runs = c.quick ? 1 : 20;
  StartupRuns editor;
  StartupRuns bare;
  StartupRuns label;
  for (int i = 0; i < runs; ++i) {
    if (!Record(RunChild(Sibling("kmd_bench_editor"), {}, c.gameDir, env), editor) ||
        !Record(RunChild(Sibling("kmd_bench_bare"), {}, c.gameDir, env), bare) ||
        !Record(RunChild(Sibling("kmd_bench_bare"), {QStringLiteral("--label")}, c.gameDir, env), label)) {
      std::printf("start-up (%s): a probe failed\n", platform);
      return;
    }
  }
  const QByteArray timeName = QByteArray("start-up (") + platform + ")";
  PrintTimeRatio(timeName.constData(), Median(editor.micros), Median(bare.micros));
  const QByteArray rssName = QByteArray("start-up peak RSS (") + platform + ")";
  const double e = Median(editor.rssKib);
  const double b = Median(bare.rssKib);
  PrintMemoryRatio(rssName.constData(), e, b);
  std::printf("start-up peak RSS above the bare program (%s): %.1f MiB (goal: at most 12 MiB)\n", platform,
              (e - b) / 1024);
  // For context: the same against a bare window with one label, which pays
  // the font set-up that every window with text pays.
  const QByteArray labelName = timeName + " against a window with one label";
  PrintTimeRatio(labelName.constData(), Median(editor.micros), Median(label.micros));
  const QByteArray labelRss = rssName + " against a window with one label";
  PrintMemoryRatio(labelRss.constData(), e, Median(label.rssKib));
  std::fflush(stdout);
}

// A display number no X server uses.
}  // namespace

void Paint(const FigureContext& c) {
  // Every row with a saved text, so the status column draws its marks.
  ClearTranslations(BenchWork());
  if (LoadTranslations(BenchWork(), c.largestFile) != 1) {
    std::printf("paint: cannot load the largest file\n");
    return;
  }
  TForm_Main window(BenchWork());
  window.show();
  auto* grid = qobject_cast<QTableView*>(window.findChild<QWidget*>(QStringLiteral("Grid")));
  if (!grid || !WaitExposed(window)) {
    std::printf("paint: no list to paint\n");
    return;
  }
  // The floor: the same model in a plain table of the same size and cell
  // geometry, painted by the default delegate.
  QTableView plain;
  plain.setModel(grid->model());
  plain.setGridStyle(grid->gridStyle());
  plain.setShowGrid(grid->showGrid());
  plain.verticalHeader()->setVisible(grid->verticalHeader()->isVisible());
  plain.verticalHeader()->setMinimumSectionSize(1);
  plain.verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
  plain.horizontalHeader()->setFixedHeight(grid->horizontalHeader()->height());
  plain.setVerticalScrollBarPolicy(grid->verticalScrollBarPolicy());
  plain.setHorizontalScrollBarPolicy(grid->horizontalScrollBarPolicy());
  for (int column = 0; column < grid->model()->columnCount(); ++column)
    plain.setColumnWidth(column, grid->columnWidth(column));
  plain.setCurrentIndex(grid->currentIndex());
  plain.resize(grid->size());
  plain.show();
  if (!WaitExposed(plain) || plain.viewport()->size() != grid->viewport()->size()) {
    std::printf("paint: the plain table does not match the list\n");
    return;
  }
  const auto [m, f] = MeasurePair(c.quick ? 3 : 201, [&] { grid->viewport()->repaint(); },
                                  [&] { plain.viewport()->repaint(); });
  PrintTimeRatio("paint", m, f);
}

namespace {

// Types into the Russian male pane of a window on the first monster, whose
// text is at its limit: bursts of keys 15 ms apart with pauses long enough
// for the journal's timer (shortened to 50 ms so that it fires many times in
// the run). Returns the longest gap between ticks of a 1 ms timer, in
// microseconds: the longest time the event loop was held up.
double LongestStall(bool journal, int bursts) {
  ClearTranslations(BenchWork());
  // Prose in lines of some seventy letters, as descriptions are written.
  const AnsiString line = UnicodeToAnsi(QStringLiteral("Этот зверь бродит по нижним пещерам в поисках всего, что блестит.\r\n"));
  AnsiString text;
  while (text.size() < DescriptionLimit) text += line;
  text.truncate(DescriptionLimit);
  TranslationTexts texts;
  for (int i = 0; i < MonsterCount; ++i) texts.Set(i, text, text);
  BenchWork().Load(texts);
  QTemporaryDir data;
  TForm_Main window(BenchWork());
  window.show();
  if (!WaitExposed(window)) return -1;
  if (journal) {
    window.StartJournal(data.path());
    if (!window.Journal() || !window.Journal()->Owned()) return -1;
    window.Journal()->TypingTimer().setInterval(50);
  }
  window.SelectMonster(1);
  window.Btn_EditClick();
  QPlainTextEdit* memo = window.Memo_Rus_Male;
  memo->moveCursor(QTextCursor::End);
  memo->setFocus();
  QCoreApplication::processEvents();

  double longest = 0;
  QElapsedTimer clock;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  qint64 last = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = qMax(longest, double(now - last) / 1000.0);
    last = now;
  });
  int keys = 0;
  QTimer typist;
  typist.setTimerType(Qt::PreciseTimer);
  QEventLoop loop;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    const QString letter = QStringLiteral("ж");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QCoreApplication::sendEvent(memo, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
    QCoreApplication::sendEvent(memo, &release);
    ++keys;
    if (keys == bursts * 20) loop.quit();
    typist.setInterval(keys % 20 == 0 ? 150 : 15);
  });
  typist.setInterval(15);
  clock.start();
  probe.start();
  typist.start();
  loop.exec();
  probe.stop();
  if (window.Journal()) window.Journal()->Flush();
  if (journal && !QFileInfo::exists(window.Journal()->JournalPath())) return -1;
  window.Btn_CancelClick();
  return longest;
}

}  // namespace

void TypingStall(const FigureContext& c) {
  const int runs = c.quick ? 1 : 5;
  const int bursts = c.quick ? 2 : 10;
  std::vector<double> with;
  std::vector<double> without;
  for (int i = 0; i < runs; ++i) {
    with.push_back(LongestStall(true, bursts));
    without.push_back(LongestStall(false, bursts));
    if (with.back() < 0 || without.back() < 0) {
      std::printf("typing: cannot type into the window\n");
      return;
    }
  }
  // Goal: the median run's longest stall under 16 ms.
  PrintTimeRatio("typing stall", Median(with), Median(without));
  PrintTimeRatio("typing stall worst run", Max(with), Max(without));
  ClearTranslations(BenchWork());
}

void OpenFigure(const FigureContext& c) {
  ClearTranslations(BenchWork());
  QTemporaryDir data;
  TForm_Main window(BenchWork());
  window.show();
  if (!WaitExposed(window)) {
    std::printf("open: no window\n");
    return;
  }
  // The journal keeper is what asks the reader for the file's stamp. The
  // dictionary is let load first, as it has long done when a user first
  // opens a file, so that its thread does not share the measured time; the
  // panes are then marked for spelling as the user sees them.
  window.StartJournal(data.path());
  window.Marks()->StartLoading();
  while (!window.Marks()->Engine()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!window.Journal()) {
    std::printf("open: no journal\n");
    return;
  }
  // Two largest legal files whose every text differs (each text of the
  // second is the first's turned by one byte), opened in turn, so that each
  // Open really fills the panes anew.
  TranslationTexts texts;
  if (ReadTranslations(c.largestFile, texts).kind != ReadOutcome::Kind::Whole) {
    std::printf("open: cannot read the largest file\n");
    return;
  }
  for (auto& pair : texts.texts)
    for (std::optional<AnsiString>& text : pair)
      if (text && text->size() > 1) std::rotate(text->begin(), text->begin() + 1, text->end());
  BenchWork().Load(texts);
  // Beside the first: the dialog is answered with a name in the folder it shows.
  const QString second = QFileInfo(c.largestFile).dir().filePath(QStringLiteral("largest-turned.dat"));
  if (!SaveTranslations(BenchWork(), second)) {
    std::printf("open: cannot write the second file\n");
    return;
  }
  const QString paths[2] = {QDir::toNativeSeparators(c.largestFile), QDir::toNativeSeparators(second)};
  int opened = 0;
  // One Open: the dialog is answered with the file's name as soon as it
  // runs, and the clock starts there; it stops once the window, its panes
  // filled with the first monster's texts, has been painted: all of it
  // (whole), or only what the Open changed, as the program's own event loop
  // paints once the command returns (panes that kept their texts not again).
  const auto openPainted = [&](bool whole) -> double {
    const QString path = paths[opened++ % 2];
    QElapsedTimer clock;
    QTimer::singleShot(0, &window, [&] {
      QFileDialog* dialog = window.OpenDialog();
      // Typed into the name box: selectFile leaves a shown dialog's focused
      // name box alone, and the dialog would open the name it was run with.
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
      clock.start();
      static_cast<QDialog*>(dialog)->accept();  // as its Open button does
    });
    window.Btn_LoadClick();
    if (whole)
      window.repaint();
    else
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return clock.isValid() ? double(clock.nsecsElapsed()) / 1000.0 : -1;
  };
  const auto open = [&] { return openPainted(true); };
  const auto openUpdated = [&] { return openPainted(false); };
  int read = 0;
  const auto readWhole = [&] {
    QFile file(paths[read++ % 2]);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty()) std::printf("open: cannot read the file\n");
  };
  // Both files once, the second of which must show other texts.
  const bool firstOpened = open() >= 0;
  const QString firstShown = window.Memo_Rus_Male->toPlainText();
  if (!firstOpened || open() < 0 || BenchWork().Monsters[MonsterCount - 1].Text_Rus_Female.size() != DescriptionLimit ||
      window.Memo_Rus_Male->toPlainText().isEmpty() || window.Memo_Rus_Male->toPlainText() == firstShown) {
    std::printf("open: the file did not reach the window\n");
    return;
  }
  // Measured and floor alternately, each going first in turn.
  std::vector<double> measured;
  std::vector<double> floor;
  const int reps = c.quick ? 3 : 31;
  const auto alternate = [&](const auto& measure) {
    measured.clear();
    floor.clear();
    for (int i = 0; i < reps; ++i)
      for (int k = 0; k < 2; ++k) {
        if ((i + k) % 2 == 0)
          measured.push_back(measure());
        else
          floor.push_back(TimeMicros(readWhole));
      }
  };
  alternate(open);
  if (Max(measured) > 0 && *std::min_element(measured.begin(), measured.end()) < 0) {
    std::printf("open: the dialog was not answered\n");
    return;
  }
  // Goal: a ratio of at most 2.
  PrintTimeRatio("open as the user feels it: name given to panes painted", Median(measured), Median(floor));
  alternate(openUpdated);
  PrintTimeRatio("open as the user feels it: name given to what changed painted", Median(measured), Median(floor));
  QFile::remove(second);
  ClearTranslations(BenchWork());
}

void ChecksAccept(const FigureContext& c) {
  ClearTranslations(BenchWork());
  if (LoadTranslations(BenchWork(), c.largestFile) != 1) {
    std::printf("checks panel: cannot load the largest file\n");
    return;
  }
  TForm_Main window(BenchWork());
  window.show();
  if (!WaitExposed(window)) {
    std::printf("checks panel: no window\n");
    return;
  }
  QTemporaryDir data;
  ChecksPanel* panel = window.Checks();
  panel->SetDataFolder(data.path());
  panel->show();
  panel->Flush();
  // The floor: the whole work checked once, what the panel would cost if it
  // checked everything again on each change.
  WorkTexts work;
  for (const MonsterRecord& m : BenchWork().Monsters)
    work.monsters.append({AnsiToUnicode(m.Name_Eng), AnsiToUnicode(m.Name_Rus), AnsiToUnicode(m.Text_Eng_Male),
                          AnsiToUnicode(m.Text_Rus_Male), AnsiToUnicode(m.Text_Eng_Female),
                          AnsiToUnicode(m.Text_Rus_Female)});
  const CheckContext context(work.monsters);
  const AnsiString male = BenchWork().Monsters[10].Text_Rus_Male;
  const AnsiString female = BenchWork().Monsters[10].Text_Rus_Female;
  int n = 0;
  const auto [accept, whole] = MeasurePair(
      c.quick ? 3 : 41,
      [&] {
        // A changed text each time, so the record really is checked again.
        BenchWork().Accept(10, male + ((++n % 2) ? "  " : ""), female);
        // What the event loop spends: the ё check across the work runs on
        // a thread of its own.
        QCoreApplication::processEvents();
      },
      [&] { (void)CheckWork(context, work); }, [&] { panel->Flush(); });
  std::printf("# checks panel: %lld findings listed\n", (long long)panel->Listed().size());
  // Goal: under 16 ms, so that an Accept never stalls typing that follows.
  PrintTimeRatio("checks panel: one Accept checked again", accept, whole);
  // Hidden again while the window is up, so the later figures' windows start
  // without it (shown or hidden is remembered).
  panel->hide();
  ClearTranslations(BenchWork());
}

void Startup(const FigureContext& c, bool startup, bool linguist) {
  if (startup) StartupOn(c, {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, "offscreen");

  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    std::printf("start-up (Xvfb): skipped, no Xvfb\n");
    return;
  }
  // The X server lives as long as the shell under scripts/xvfb, which tells
  // its display and then waits for its input to close.
  QProcess server;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XVFB_SCREEN"), QStringLiteral("1280x1024x24"));
  server.setProcessEnvironment(environment);
  server.setStandardErrorFile(QProcess::nullDevice());
  server.start(QStringLiteral(KMD_XVFB_SCRIPT),
               {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo \"$DISPLAY\"; exec cat >/dev/null")});
  QByteArray display;
  const QDeadlineTimer deadline(20000);
  while (!display.endsWith('\n') && server.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    display += server.readAllStandardOutput();
  }
  display = display.trimmed();
  if (display.startsWith(':')) {
    if (startup)
      StartupOn(c, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + QString::fromLatin1(display)},
                "Xvfb");
    if (linguist) LinguistSideBySide(c, QString::fromLatin1(display), Sibling("kmd_bench_editor"));
  } else {
    std::printf("start-up (Xvfb): skipped, Xvfb did not start\n");
  }
  server.closeWriteChannel();
  if (!server.waitForFinished(5000)) {
    server.terminate();
    if (!server.waitForFinished(3000)) {
      server.kill();
      server.waitForFinished(3000);
    }
  }
}

bool WindowMemory(const FigureContext& c) {
  MemoryFigure(c, Sibling("kmd_bench_editor"), {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen")},
               "memory (window up)");
  MemoryFigure(c, Sibling("kmd_bench_editor"), {},
               {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("KMD_BENCH_WORK=1")},
               "memory (window up, Open + Find + journal write)");
  return true;
}

}  // namespace bench
