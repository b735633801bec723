/*
 * Moves the working thread into the idle scheduling class when it enters, and back to normal when
 * hurried. A single mutex guards both, so Enter and Hurry may race in either order.
 */
#include "platform/idle_work.h"

#include <QThread>

#if defined(Q_OS_UNIX)
#include <pthread.h>
#include <sched.h>
#endif

namespace {

#if defined(Q_OS_UNIX)
void SetPolicy(pthread_t thread, int policy) {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(thread, policy, &param);
}
#endif

}  // namespace

void IdleWork::Enter() {
  const QMutexLocker lock(&mutex_);
  entered_ = true;
#if defined(Q_OS_UNIX)
  handle_ = pthread_self();
  if (hurried_) return;
#if defined(SCHED_IDLE)
  SetPolicy(pthread_self(), SCHED_IDLE);
#endif
#else
  thread_ = QThread::currentThread();
  if (!hurried_) thread_->setPriority(QThread::IdlePriority);
#endif
}

void IdleWork::Hurry() {
  const QMutexLocker lock(&mutex_);
  if (hurried_) return;
  hurried_ = true;
  // Before Enter no thread is known yet. Enter will then see hurried_ and never turn idle.
  if (!entered_) return;
#if defined(Q_OS_UNIX)
  SetPolicy(handle_, SCHED_OTHER);
#else
  thread_->setPriority(QThread::NormalPriority);
#endif
}
