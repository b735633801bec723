#pragma once

#include <cerrno>
#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child and returns the code it ends with; -1 when it
// ended otherwise, or did not end by itself within seconds (a call that would
// wait for ever fails the test instead of hanging it). The parent's own state
// is untouched by whatever the child does.
inline int ExitCodeInChild(const std::function<int()>& body, unsigned seconds = 10) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGALRM, SIG_DFL);
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
