/*
 * On Unix with SCHED_IDLE, checks the worker's scheduling policy: idle after Enter and normal
 * after Hurry, or normal throughout when hurried first. Elsewhere the test is skipped.
 */
#include <QTest>
#include <QThread>
#include <atomic>

#include "platform/idle_work.h"

#if defined(Q_OS_UNIX)
#include <pthread.h>
#include <sched.h>
#endif

namespace {

#if defined(Q_OS_UNIX) && defined(SCHED_IDLE)
int Policy() {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return policy;
}
#endif

}  // namespace

class IdleWorkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The work turns idle when it enters, and back to normal when hurried
  // while it runs; hurried before it entered, it never turns idle.
  void idleUntilHurried_data() {
    QTest::addColumn<bool>("hurriedFirst");
    QTest::newRow("hurried while working") << false;
    QTest::newRow("hurried before it entered") << true;
  }
  void idleUntilHurried() {
#if !defined(Q_OS_UNIX) || !defined(SCHED_IDLE)
    QSKIP("no idle scheduling class here");
#else
    QFETCH(bool, hurriedFirst);
    IdleWork work;
    // step hands control between the two threads. The worker sets 1 after recording its policy on
    // entry, and the test sets 2 once Hurry has run.
    std::atomic<int> step{0};
    std::atomic<int> whileEntered{-1};
    std::atomic<int> afterHurry{-1};
    if (hurriedFirst) work.Hurry();
    QThread* thread = QThread::create([&] {
      work.Enter();
      whileEntered = Policy();
      step = 1;
      while (step != 2) QThread::yieldCurrentThread();
      afterHurry = Policy();
    });
    thread->start();
    // Waits until the worker has entered and recorded its first policy.
    QTRY_COMPARE(step.load(), 1);
    QCOMPARE(whileEntered.load(), hurriedFirst ? SCHED_OTHER : SCHED_IDLE);
    work.Hurry();
    step = 2;
    // Waits at most five seconds, and deletes the thread only after it has finished.
    QVERIFY(thread->wait(5000));
    delete thread;
    QCOMPARE(afterHurry.load(), SCHED_OTHER);
#endif
  }
};

QTEST_GUILESS_MAIN(IdleWorkTest)
#include "idle_work_test.moc"
