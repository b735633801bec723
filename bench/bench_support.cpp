/*
 * Helpers behind every benchmark figure: timing statistics, printing of figures, the peak memory
 * of a process, and child processes measured from outside. A parent spawns a child through
 * RunChild, which stamps SpawnTimeVariable into the child's environment just before posix_spawn.
 * The child calls PrintProbe once its work is done. The parent then picks the probe's lines out of
 * the captured output with OutputValue. MemoryFigure pairs two such runs, without and with a file
 * to load, and reports their medians against a floor.
 */
#include "bench/bench_support.h"
#include "bench/figures.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// The process environment, which Spawn copies into each child after dropping the entries it
// replaces.
extern char** environ;

namespace bench {

// Takes the values by copy so the sort leaves the caller's order alone; an empty list gives 0, and
// an even count averages the two middle values, e.g. {1,3,5,7} gives (3+5)/2 = 4.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::pair<double, double> MeasurePair(int reps, const std::function<void()>& measured,
                                      const std::function<void()>& floor, const std::function<void()>& before) {
  std::vector<double> m;
  std::vector<double> f;
  for (int i = 0; i < reps; ++i) {
    for (int k = 0; k < 2; ++k) {
      if (before) before();
      // With i=0 the measured work runs first and the floor second, with i=1 the floor runs first;
      // each side therefore gets exactly reps samples.
      if ((i + k) % 2 == 0)
        m.push_back(TimeMicros(measured));
      else
        f.push_back(TimeMicros(floor));
    }
  }
  return {Median(m), Median(f)};
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

namespace {

struct Scaled {
  double value;
  const char* unit;
};

// Microseconds below 10 ms of floor, milliseconds above.
Scaled ScaleTime(double micros, double reference) {
  // The unit follows the reference, not the value, so a time and its floor print in one unit: a
  // floor of 12000 us and a time of 8000 us print as 8.0 ms and 12.0 ms.
  if (reference < 10000) return {micros, "us"};
  return {micros / 1000, "ms"};
}

}  // namespace

void PrintTimeRatio(const char* name, double micros, double floorMicros) {
  const Scaled v = ScaleTime(micros, floorMicros);
  const Scaled f = ScaleTime(floorMicros, floorMicros);
  std::printf("%s: %.1f %s (floor: %.1f %s, ratio %.2f)\n", name, v.value, v.unit, f.value, f.unit,
              floorMicros > 0 ? micros / floorMicros : 0.0);
  std::fflush(stdout);
}

void PrintTime(const char* name, double micros, const char* note) {
  const Scaled v = ScaleTime(micros, micros);
  std::printf("%s: %.1f %s%s%s%s\n", name, v.value, v.unit, note ? " (" : "", note ? note : "",
              note ? ")" : "");
  std::fflush(stdout);
}

void PrintMemoryRatio(const char* name, double kib, double floorKib) {
  std::printf("%s: %.1f MiB (floor: %.1f MiB, ratio %.2f)\n", name, kib / 1024, floorKib / 1024,
              floorKib > 0 ? kib / floorKib : 0.0);
  std::fflush(stdout);
}

long PeakRssKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  rusage usage{};
  // Used only when /proc cannot be read; ru_maxrss is the same peak, in KiB on Linux.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long long MonotonicNanos() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

namespace {

// Spawns program with args in dir, with extraEnv added to the environment
// and SpawnTimeVariable set just before the spawn, its standard output to
// outFd (closed in the child, and closeFd too when not -1). The pid, or -1.
pid_t Spawn(const QString& program, const QStringList& args, const QString& dir, const QStringList& extraEnv,
            int outFd, int closeFd) {
  std::vector<std::string> argStore{program.toStdString()};
  for (const QString& a : args) argStore.push_back(a.toStdString());
  std::vector<std::string> envStore;
  // The extra entries and the spawn time replace what this process has.
  QList<QByteArray> replaced{QByteArray(SpawnTimeVariable) + '='};
  for (const QString& e : extraEnv) replaced.append(e.section(QLatin1Char('='), 0, 0).toUtf8() + '=');
  for (char** e = environ; *e; ++e) {
    const QByteArray entry(*e);
    if (std::none_of(replaced.begin(), replaced.end(), [&](const QByteArray& r) { return entry.startsWith(r); }))
      envStore.emplace_back(*e);
  }
  for (const QString& e : extraEnv) envStore.push_back(e.toStdString());
  // An empty slot reserved here is filled just before the spawn, so the stamped time leaves out
  // the copying of the environment.
  envStore.emplace_back();  // the spawn time, filled in last

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  // After the dup2 the child keeps only its standard output as a write end, so the parent's read
  // ends once the child exits.
  posix_spawn_file_actions_addclose(&actions, outFd);
  const std::string dirStore = dir.toStdString();
  posix_spawn_file_actions_addchdir_np(&actions, dirStore.c_str());

  envStore.back() = std::string(SpawnTimeVariable) + "=" + std::to_string(MonotonicNanos());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  // The pointer arrays are built after the spawn time is written into its slot, so they point at
  // the final strings.
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

}  // namespace

ChildResult RunChild(const QString& program, const QStringList& args, const QString& dir,
                     const QStringList& extraEnv) {
  ChildResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  const pid_t pid = Spawn(program, args, dir, extraEnv, pipeFds[1], pipeFds[0]);
  // The parent drops its own write end at once; otherwise the read loop below would never see end
  // of file.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return result;
  }
  char buffer[4096];
  // Reads until end of file, retrying on EINTR and giving up on any other error.
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, got);
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and yields its exit status and its resource usage, which carries the
  // child's peak memory.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.maxRssKib = usage.ru_maxrss;
  return result;
}

pid_t StartChild(const QString& program, const QStringList& args, const QString& dir, const QStringList& extraEnv) {
  // The descriptor becomes the child's standard output through dup2, and the spawn's close action
  // drops the original in the child.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return -1;
  const pid_t pid = Spawn(program, args, dir, extraEnv, null, -1);
  close(null);
  return pid;
}

void EndChild(pid_t pid) {
  if (pid <= 0) return;
  // Killing is followed by waitpid so that no zombie is left.
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void PrintProbe() {
  const long long now = MonotonicNanos();
  const QByteArray spawned = qgetenv(SpawnTimeVariable);
  // Nanoseconds since the parent's stamp become microseconds; -1 when the child was not started
  // through Spawn.
  const double elapsed = spawned.isEmpty() ? -1 : double(now - spawned.toLongLong()) / 1000;
  std::printf("elapsed-us=%.1f\npeak-rss-kib=%ld\n", elapsed, PeakRssKib());
  std::fflush(stdout);
}

double OutputValue(const QByteArray& output, const char* key) {
  const QByteArray prefix = QByteArray(key) + '=';
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().toDouble();
  return -1;
}

}  // namespace bench

namespace bench {

void MemoryFigure(const FigureContext& c, const QString& program, const QStringList& args,
                  const QStringList& env, const char* name) {
  const int runs = c.quick ? 1 : 7;
  std::vector<double> with;
  std::vector<double> without;
  for (int i = 0; i < runs; ++i) {
    const ChildResult a = RunChild(program, args, c.gameDir, env);
    const ChildResult b =
        RunChild(program, args, c.gameDir, QStringList(env) << QStringLiteral("KMD_BENCH_LOAD=") + c.largestFile);
    const double rssA = OutputValue(a.output, "peak-rss-kib");
    const double rssB = OutputValue(b.output, "peak-rss-kib");
    // One failed child, or a probe with no positive memory figure, ends the whole figure after a
    // single line.
    if (!a.ok || !b.ok || rssA <= 0 || rssB <= 0) {
      std::printf("%s: a probe failed\n", name);
      return;
    }
    without.push_back(rssA);
    with.push_back(rssB);
  }
  const double w = Median(with);
  const double wo = Median(without);
  PrintMemoryRatio(name, w, wo);
  const double fileKib = double(QFileInfo(c.largestFile).size()) / 1024;
  std::printf("%s, added by the file: %.1f MiB (floor: file size %.1f MiB, ratio %.2f)\n", name,
              (w - wo) / 1024, fileKib / 1024, (w - wo) / fileKib);
  std::fflush(stdout);
}

}  // namespace bench
