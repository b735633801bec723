#pragma once

#include <QMutex>

#if defined(Q_OS_UNIX)
#include <pthread.h>
#endif

class QThread;

// Work a thread does at idle priority, where it takes only time no other
// work of the machine wants, until another thread has to wait for it: from
// then on at normal priority, so that the waiter does not wait on whatever
// else keeps the machine busy (an idle thread gets next to no time while
// every core is busy).
//
// Qt cannot do it alone: on Linux, QThread::setPriority keeps a thread
// started idle in the idle class whatever priority it is given.
class IdleWork {
 public:
  // On the working thread, first thing: from here it works idle, unless
  // Hurry came first.
  void Enter();
  // On any thread, before waiting for the work: it goes on at normal
  // priority (or never turns idle).
  void Hurry();

 private:
  QMutex mutex_;
  bool entered_ = false;
  bool hurried_ = false;
#if defined(Q_OS_UNIX)
  pthread_t handle_{};
#else
  QThread* thread_ = nullptr;
#endif
};
