// The editor side by side with Qt Linguist 6 under one X server: the time
// from the spawn of each program to the first window it maps, Linguist
// opening a .ts of one entry per monster. Linguist is no need of the build
// or the tests; `scripts/setup --bench` installs it, and without it the
// figure says it was skipped.
#include <QDir>
#include "bench/bench_work.h"
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "data/monster_table.h"
#include "platform/code_page.h"

#if defined(KMD_BENCH_XCB)
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace bench {

namespace {

QString LinguistProgram() {
  // Qt 6's own tools folder: a linguist found elsewhere may be Qt 5's.
  return QStandardPaths::findExecutable(QStringLiteral("linguist"),
                                        {QLibraryInfo::path(QLibraryInfo::BinariesPath)});
}

// A Qt Linguist file with one entry per monster: the English name and the
// Russian one as its translation.
bool WriteMonsterTs(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QString ts = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
      "<TS version=\"2.1\" language=\"ru_RU\" sourcelanguage=\"en\">\n<context>\n    <name>Monsters</name>\n");
  for (int i = 0; i < MonsterCount; ++i) {
    ts += QStringLiteral("    <message>\n        <source>%1</source>\n        <translation>%2</translation>\n"
                         "    </message>\n")
              .arg(AnsiToUnicode(BenchWork().Monsters[i].Name_Eng).toHtmlEscaped(),
                   AnsiToUnicode(BenchWork().Monsters[i].Name_Rus).toHtmlEscaped());
  }
  ts += QStringLiteral("</context>\n</TS>\n");
  return file.write(ts.toUtf8()) > 0;
}

#if defined(KMD_BENCH_XCB)
// Sees every window mapped on the root of one X server (with no window
// manager there, every top-level window is the root's child).
class MapWatch {
 public:
  explicit MapWatch(const QString& display) {
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask));
    ok_ = error == nullptr;
    std::free(error);
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  bool Ok() const { return ok_; }

  // Forgets the events so far.
  void Drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) std::free(e);
  }
  // The MonotonicNanos() at which the next window was seen mapped; -1 when
  // none was within timeoutMs.
  long long NextMap(int timeoutMs) {
    const long long deadline = MonotonicNanos() + timeoutMs * 1000000LL;
    for (;;) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(e);
        if (mapped) return MonotonicNanos();
      }
      const long long left = deadline - MonotonicNanos();
      if (xcb_connection_has_error(connection_) || left <= 0) return -1;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, int(left / 1000000) + 1);
    }
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  bool ok_ = false;
};

// Microseconds from the spawn of program to its first mapped window; -1
// when it mapped none within 20 s. The program is killed then.
double MicrosToFirstMap(MapWatch& watch, const QString& program, const QStringList& args, const QString& dir,
                        const QStringList& env) {
  watch.Drain();
  const long long start = MonotonicNanos();
  const pid_t pid = StartChild(program, args, dir, env);
  if (pid < 0) return -1;
  const long long mapped = watch.NextMap(20000);
  EndChild(pid);
  return mapped < 0 ? -1 : double(mapped - start) / 1000;
}
#endif

}  // namespace

void LinguistSideBySide(const FigureContext& c, const QString& display, const QString& editorProgram) {
  const char* const name = "first mapped window (Xvfb), the editor against Qt Linguist 6 with a 415-entry .ts";
  const QString linguist = LinguistProgram();
  if (linguist.isEmpty()) {
    std::printf("%s: skipped, no Qt Linguist 6 (scripts/setup --bench installs it)\n", name);
    return;
  }
#if defined(KMD_BENCH_XCB)
  MapWatch watch(display);
  QTemporaryDir home;
  const QString ts = QDir(c.gameDir).filePath(QStringLiteral("monsters.ts"));
  if (!watch.Ok() || !home.isValid() || !WriteMonsterTs(ts)) {
    std::printf("%s: skipped, cannot watch the X server or write the .ts\n", name);
    return;
  }
  // Linguist's settings in a folder of its own, the same at every start.
  const QStringList env{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + display,
                        QStringLiteral("XDG_CONFIG_HOME=") + home.path()};
  const int runs = c.quick ? 1 : 10;
  std::vector<double> editor;
  std::vector<double> other;
  for (int i = 0; i < runs; ++i) {
    editor.push_back(MicrosToFirstMap(watch, editorProgram, {}, c.gameDir, env));
    other.push_back(MicrosToFirstMap(watch, linguist, {ts}, c.gameDir, env));
    if (editor.back() < 0 || other.back() < 0) {
      std::printf("%s: a program mapped no window\n", name);
      return;
    }
  }
  PrintTimeRatio(name, Median(editor), Median(other));
  std::printf("# goal: ahead of Qt Linguist, a ratio under 1\n");
  std::fflush(stdout);
#else
  Q_UNUSED(c);
  Q_UNUSED(display);
  Q_UNUSED(editorProgram);
  std::printf("%s: skipped, built without XCB\n", name);
#endif
}

}  // namespace bench
