#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// Timing, reporting and child processes for the benchmark program.
//
// Every figure is printed on one line:
//   name: value unit (floor: value unit, ratio R)
// where the floor is the plainest way of doing the same work, measured in
// the same run, and R = value / floor.

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

template <class F>
double TimeMicros(F&& f) {
  const Clock::time_point start = Clock::now();
  f();
  return MicrosSince(start);
}

double Median(std::vector<double> values);
double Max(const std::vector<double>& values);

// Runs measured and floor alternately, reps times each, swapping which goes
// first every time so that neither always meets a warmer cache, with before
// run untimed ahead of each; returns the two medians in microseconds.
std::pair<double, double> MeasurePair(int reps, const std::function<void()>& measured,
                                      const std::function<void()>& floor,
                                      const std::function<void()>& before = {});

// A time given in microseconds, with a unit fitting the floor's size.
void PrintTimeRatio(const char* name, double micros, double floorMicros);
void PrintTime(const char* name, double micros, const char* note = nullptr);
void PrintMemoryRatio(const char* name, double kib, double floorKib);

// Peak resident set size of this process (VmHWM), in KiB.
long PeakRssKib();

// CLOCK_MONOTONIC in nanoseconds: the same clock in parent and child, so a
// child can measure from the instant its parent spawned it.
long long MonotonicNanos();

// The environment variable through which a child learns when it was spawned.
inline constexpr char SpawnTimeVariable[] = "KMD_BENCH_SPAWN_NS";

struct ChildResult {
  bool ok = false;        // exited with status 0
  QByteArray output;      // its standard output
  long maxRssKib = 0;     // ru_maxrss from wait4
};

// Runs program with args in dir, with extra "NAME=value" entries added to the
// environment and SpawnTimeVariable set just before the spawn. Waits for it.
ChildResult RunChild(const QString& program, const QStringList& args, const QString& dir,
                     const QStringList& extraEnv);

// Starts program as RunChild does, its standard output to /dev/null, and
// returns at once: its pid, or -1. EndChild kills it and waits for it.
pid_t StartChild(const QString& program, const QStringList& args, const QString& dir, const QStringList& extraEnv);
void EndChild(pid_t pid);

// In a child: prints "elapsed-us=" (time since SpawnTimeVariable, -1 when it
// is not set) and "peak-rss-kib=" on standard output.
void PrintProbe();

// Value of "key=value" in a child's output; -1 when absent.
double OutputValue(const QByteArray& output, const char* key);

}  // namespace bench
