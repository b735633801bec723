// The editor's own start-up for the benchmark: main() of the program with a
// first-paint hook. At the window's first paint it prints its probe (time
// since its parent spawned it, peak RSS) and exits. With KMD_BENCH_LOAD=path
// in the environment it first opens that translation file as the Open
// command does after its dialog, so the probe shows what the file costs.
// With KMD_BENCH_WORK=1 it then runs a find over every text and writes a
// journal of every record the table holds, so the probe shows what a first
// Find and a journal write add.
// With KMD_BENCH_SPELL=1 it waits for the dictionary before the probe;
// without it the dictionary is never loaded (its loader starts after this
// hook), so runs with and without a file compare like with like.
//
// With KMD_BENCH_GRAB=prefix it saves the window as painted (QWidget::grab)
// to prefix-first.png, and again with the other page shown to
// prefix-female.png, so that two builds can be compared pixel for pixel.
//
// The recovery journal is taken up only after the hook has returned, so the
// probe, which ends in it, takes no journal lock and leaves none behind for
// the next start to find stale.
#include <QByteArray>
#include <cstdio>
#include <unistd.h>

#include "bench/bench_support.h"
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "data/monster_table.h"
#include "edit/find_replace.h"
#include "file/journal_file.h"
#include "file/translation_file.h"
#include "platform/messages.h"
#include "spell/spell_engine.h"
#include "ui/Unit_main.h"
#include "ui/text_marks.h"
#include "ui/startup.h"

namespace {

// Any message means the run measured something else than it should.
class FailingMessages final : public MessageSink {
 public:
  void Show(MessageIcon, const QString& text) override {
    std::fprintf(stderr, "kmd_bench_editor: unexpected message: %s\n", qUtf8Printable(text));
    _exit(1);
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    Show(icon, text);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  FailingMessages messages;
  EditorHooks hooks;
  hooks.messages = &messages;
  hooks.firstPaint = [](TForm_Main& window) {
    const QByteArray file = qgetenv("KMD_BENCH_LOAD");
    if (!file.isEmpty()) {
      ClearTranslations(window.Document());
      if (LoadTranslations(window.Document(), QString::fromLocal8Bit(file)) != 1) _exit(1);
      window.RepaintGrid();
      window.SelectMonster(window.CurrentRow());
      window.repaint();
    }
    if (qEnvironmentVariableIntValue("KMD_BENCH_WORK") == 1) {
      static TextFinder finder(window.Document());  // kept, as the window keeps its own
      finder.Find(QStringLiteral("зверь"), FindEverywhere);
      JournalState state;
      state.gameFolder = QStringLiteral("/bench");
      for (int i = 0; i < MonsterCount; ++i) {
        const MonsterRecord& m = window.Document().Record(i);
        if (m.Text_Rus_Male.isEmpty() && m.Text_Rus_Female.isEmpty()) continue;
        state.records.append({qint16(i), m.Text_Rus_Male, m.Text_Rus_Male, m.Text_Rus_Female, m.Text_Rus_Female});
      }
      const QString path = QDir::temp().filePath(QStringLiteral("kmd_bench_probe_%1.kmj").arg(getpid()));
      if (!SaveJournal(path, state)) _exit(1);
      QFile::remove(path);
    }
    // KMD_BENCH_SPELL=1: the probe waits until the dictionary is in use.
    if (qEnvironmentVariableIntValue("KMD_BENCH_SPELL") == 1) {
      window.Marks()->StartLoading();
      while (!window.Marks()->Engine()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (!window.Marks()->Engine()->IsOn()) _exit(1);
    }
    bench::PrintProbe();
    const QByteArray grab = qgetenv("KMD_BENCH_GRAB");
    if (!grab.isEmpty()) {
      const QString prefix = QString::fromLocal8Bit(grab);
      if (!window.grab().save(prefix + QStringLiteral("-first.png"))) _exit(1);
      auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
      if (!pages) _exit(1);
      pages->setCurrentIndex(1);
      if (!window.grab().save(prefix + QStringLiteral("-female.png"))) _exit(1);
    }
    _exit(0);
  };
  return RunEditor(argc, argv, hooks);
}
