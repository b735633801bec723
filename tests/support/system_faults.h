#pragma once

// Real failures of the system for tests of saving: a disk that fills up, a
// read-only mount, the file size limit. The faults that need a mount run in a
// child process inside a mount namespace of its own, so that nothing is left
// mounted whatever happens; the child hands back what it saw as bytes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <functional>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child and gives back the bytes it returned; false when
// the child did not end by itself with them. The parent's own state (tables,
// mounts, limits) is untouched by whatever the child does.
inline bool BytesFromChild(const std::function<QByteArray()>& body, QByteArray& result) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    const QByteArray bytes = body();
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t n = write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
      if (n <= 0) _exit(2);
      done += n;
    }
    _exit(0);
  }
  close(fds[1]);
  result.clear();
  char chunk[65536];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.append(chunk, n);
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the child: a private mount namespace with a small tmpfs at dir.
inline bool MountPrivateTmpfs(const QString& dir, const char* options) {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options) == 0;
}

// In the child, after MountPrivateTmpfs: makes the mount at dir read-only.
inline bool RemountReadOnly(const QString& dir) {
  return mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// In the child: writes past bytes fail with EFBIG (SIGXFSZ ignored).
inline bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Fills the file system holding dir with a file called name until no byte
// more fits.
inline bool FillDisk(const QString& dir, const QString& name) {
  QFile filler(QDir(dir).filePath(name));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {}
  return filler.write("f", 1) != 1;
}

// Every entry of dir, hidden ones included.
inline QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
