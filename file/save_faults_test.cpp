// Saving against real failures of the system: a disk that fills up, a file
// size limit, a read-only folder, an immutable file, and a target that is a
// symbolic link. Whatever fails, the old file stays byte for byte, the user
// is told "Не могу сохранить файл." once, and the work stays marked unsaved.
// Each fault is tried with a small file, which a buffered write would hold
// in memory until the very end, and with the largest one.
//
// The faults come from tests/support/system_faults.h.
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/work_model.h"
#include "file/translation_file.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/system_faults.h"

// Each test's own document, made afresh before it (init).
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

namespace {

const QString CannotSave = QStringLiteral("Не могу сохранить файл.");

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A saved translation of two monsters: what lies on disk before the save.
QByteArray OldFile() {
  ClearTranslations(TheWork());
  TheWork().SetNote("old note");
  SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Male, "old male");
  SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Female, "old female");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTranslations(TheWork(), buffer);
  ClearTranslations(TheWork());
  return bytes;
}

// Every monster with a description, none of it saved. Large: both
// descriptions at their longest, about 6.8 MB to write. Small: one letter
// each, about 4.6 KB, well inside a file's write buffer.
void FillUnsavedTable(bool large) {
  ClearTranslations(TheWork());
  TheWork().SetNote(AnsiString(CopyrightLimit, 'n'));
  for (int i = 0; i < MonsterCount; ++i) {
    SetField(TheWork(), i, &MonsterRecord::Text_Rus_Male, AnsiString(large ? DescriptionLimit : 1, char('a' + i % 26)));
    SetField(TheWork(), i, &MonsterRecord::Text_Rus_Female, large ? AnsiString(DescriptionLimit, char('A' + i % 26)) : AnsiString());
  }
}

qint64 WrittenSize() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteTranslations(TheWork(), buffer);
  return buffer.size();
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

int ModifiedCount() {
  int count = 0;
  for (const MonsterRecord& m : TheWork().Monsters) count += StateOf(m) == RecordState::Modified;
  return count;
}

// What a save left behind, as seen where it ran.
struct Outcome {
  bool skipped = false;
  QString skipReason;
  QStringList messages;
  bool modified = false;
  int modifiedCount = 0;
  QByteArray target;       // the target's bytes after the save
  QStringList entries;     // the folder's entries after the save
};

QDataStream& operator<<(QDataStream& s, const Outcome& o) {
  return s << o.skipped << o.skipReason << o.messages << o.modified << o.modifiedCount << o.target << o.entries;
}
QDataStream& operator>>(QDataStream& s, Outcome& o) {
  return s >> o.skipped >> o.skipReason >> o.messages >> o.modified >> o.modifiedCount >> o.target >> o.entries;
}

// Saves the table to dir/Monsters.dat and describes what followed; the
// entry called ignore (a test's own) is left out of the folder's entries.
Outcome SaveAndLook(const QString& dir, const QString& ignore = QString()) {
  Outcome o;
  const QString path = QDir(dir).filePath(QStringLiteral("Monsters.dat"));
  {
    RecordingMessages messages;
    // As the editor's Save: the work is marked saved only when it was.
    if (SaveTranslations(TheWork(), path)) TheWork().MarkSaved();
    o.messages = messages.texts();
  }
  o.modified = IsModified(TheWork());
  o.modifiedCount = ModifiedCount();
  o.target = FileBytes(path);
  o.entries = Entries(dir);
  o.entries.removeAll(ignore);
  return o;
}

Outcome Skip(const QString& why) {
  Outcome o;
  o.skipped = true;
  o.skipReason = why + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
  return o;
}

// Runs body in a forked child and returns its outcome.
bool RunInChild(const std::function<Outcome()>& body, Outcome& outcome) {
  QByteArray bytes;
  if (!BytesFromChild(
          [&] {
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << body();
            return out;
          },
          bytes))
    return false;
  QDataStream in(bytes);
  in >> outcome;
  return in.status() == QDataStream::Ok;
}

// Sets or clears the immutable attribute; false where the file system lacks it.
bool SetImmutable(const QString& path, bool on) {
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

// Clears the attribute again however the test ends, so the folder can go.
struct ImmutableGuard {
  QString path;
  ~ImmutableGuard() {
    if (!path.isEmpty()) SetImmutable(path, false);
  }
};

}  // namespace

class SaveFaultsTest : public QObject {
  Q_OBJECT

  QByteArray old_;

  static void Sizes() {
    QTest::addColumn<bool>("large");
    QTest::newRow("small") << false;
    QTest::newRow("large") << true;
  }

  // The outcome of a failed save, wherever it ran.
  void VerifyFailedSave(const Outcome& o) {
    QCOMPARE(o.messages, QStringList{CannotSave});
    QCOMPARE(o.target, old_);
    QCOMPARE(o.entries, QStringList{QStringLiteral("Monsters.dat")});  // no temporary file left
    QVERIFY(o.modified);
    QCOMPARE(o.modifiedCount, MonsterCount);
  }

 private Q_SLOTS:
  void initTestCase() { old_ = OldFile(); }
  void init() {
    // Every test without a size of its own saves the large table.
    const bool large = !QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) != "small";
    FillUnsavedTable(large);
    QVERIFY(large ? WrittenSize() > 6'000'000 : WrittenSize() < 16 * 1024);
  }
  void cleanupTestCase() { ClearTranslations(TheWork()); }

  // The real path against a disk that fills up: in the middle of the large
  // write, or before the first byte of the small one.
  void fullDisk_data() { Sizes(); }
  void fullDisk() {
    QFETCH(bool, large);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString filler = QStringLiteral("filler");
    Outcome o;
    QVERIFY(RunInChild(
        [&] {
          if (!MountPrivateTmpfs(dir.path(), "size=256k")) return Skip(QStringLiteral("cannot mount a tmpfs"));
          if (!WriteFile(dir.filePath(QStringLiteral("Monsters.dat")), old_)) return Skip(QStringLiteral("write"));
          if (!large && !FillDisk(dir.path(), filler)) return Skip(QStringLiteral("cannot fill the disk"));
          return SaveAndLook(dir.path(), filler);
        },
        o));
    if (o.skipped) QSKIP(qPrintable(o.skipReason));
    VerifyFailedSave(o);
    // The mount lived only in the child's namespace.
    QCOMPARE(Entries(dir.path()), QStringList());
  }

  // The same through the file size limit, which needs no privilege: writes
  // past it fail with EFBIG once SIGXFSZ is ignored.
  void fileSizeLimit_data() { Sizes(); }
  void fileSizeLimit() {
    QFETCH(bool, large);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Monsters.dat")), old_));
    Outcome o;
    QVERIFY(RunInChild(
        [&] {
          if (!LimitFileSize(large ? 256 * 1024 : 1024)) return Skip(QStringLiteral("setrlimit"));
          return SaveAndLook(dir.path());
        },
        o));
    QVERIFY(!o.skipped);
    VerifyFailedSave(o);
    QCOMPARE(FileBytes(dir.filePath(QStringLiteral("Monsters.dat"))), old_);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("Monsters.dat")});
  }

  // Tests run as root, for whom permission bits do not stop a write; a
  // read-only mount does.
  void readOnlyFolder_data() { Sizes(); }
  void readOnlyFolder() {
    QTemporaryDir dir;
    Outcome o;
    QVERIFY(RunInChild(
        [&] {
          if (!MountPrivateTmpfs(dir.path(), "size=1m")) return Skip(QStringLiteral("cannot mount a tmpfs"));
          if (!WriteFile(dir.filePath(QStringLiteral("Monsters.dat")), old_)) return Skip(QStringLiteral("write"));
          if (!RemountReadOnly(dir.path())) return Skip(QStringLiteral("cannot remount read-only"));
          return SaveAndLook(dir.path());
        },
        o));
    if (o.skipped) QSKIP(qPrintable(o.skipReason));
    VerifyFailedSave(o);
  }

  // An immutable file cannot be replaced even by root.
  void immutableFile_data() { Sizes(); }
  void immutableFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(path, old_));
    if (!SetImmutable(path, true)) QSKIP("the file system has no immutable attribute");
    ImmutableGuard guard{path};
    VerifyFailedSave(SaveAndLook(dir.path()));
  }

  // Saving through a symbolic link writes the file it names, as the user who
  // made the link expects: the link stays a link to the same file, and that
  // file keeps its permissions. A link to a file not there yet creates it.
  void symbolicLink_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("to an existing file") << true;
    QTest::newRow("to a file not there yet") << false;
  }
  void symbolicLink() {
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
    const QString real = dir.filePath(QStringLiteral("work/real.dat"));
    const QString link = dir.filePath(QStringLiteral("Monsters.dat"));
    if (targetExists) {
      QVERIFY(WriteFile(real, old_));
      QCOMPARE(chmod(QFile::encodeName(real).constData(), 0600), 0);
    }
    QVERIFY(QFile::link(QStringLiteral("work/real.dat"), link));

    const Outcome o = SaveAndLook(dir.path());
    QCOMPARE(o.messages, QStringList());
    QVERIFY(!o.modified);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), QFileInfo(real).absoluteFilePath());
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(WriteTranslations(TheWork(), buffer));
    QCOMPARE(FileBytes(real), expected);
    QCOMPARE(Entries(dir.filePath(QStringLiteral("work"))), QStringList{QStringLiteral("real.dat")});
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, targetExists ? 0600u : 0666u & ~CurrentUmask());
  }

  // As a user who may write the file but not its folder (a shared or managed
  // folder), the save cannot create its temporary file beside the target:
  // it writes the file in place instead. Wherever the folder may be written
  // the save stays atomic (a new file takes the old one's place), and a
  // file the user may not write is not saved at all, whatever the folder.
  // Run as nobody in a child, since root may write anything.
  void unprivilegedUser_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("file only") << false << true;
    QTest::newRow("folder and file") << true << true;
    QTest::newRow("folder only") << true << false;
    QTest::newRow("neither") << false << false;
  }
  void unprivilegedUser() {
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileWritable);
    constexpr uid_t Nobody = 65534;
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    const QByteArray file = QFile::encodeName(path);
    QVERIFY(WriteFile(path, old_));
    QCOMPARE(chmod(folder.constData(), 0755), 0);
    QCOMPARE(chmod(file.constData(), 0644), 0);
    if (folderWritable) QCOMPARE(chown(folder.constData(), Nobody, Nobody), 0);
    if (fileWritable) QCOMPARE(chown(file.constData(), Nobody, Nobody), 0);
    struct stat before {};
    QCOMPARE(stat(file.constData(), &before), 0);

    Outcome o;
    QVERIFY(RunInChild(
        [&] {
          if (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
              setresuid(Nobody, Nobody, Nobody) != 0)
            return Skip(QStringLiteral("cannot become nobody"));
          return SaveAndLook(dir.path());
        },
        o));
    if (o.skipped) QSKIP(qPrintable(o.skipReason));
    if (!fileWritable) {
      VerifyFailedSave(o);
      return;
    }
    QCOMPARE(o.messages, QStringList());
    QVERIFY(!o.modified);
    QCOMPARE(o.entries, QStringList{QStringLiteral("Monsters.dat")});
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QVERIFY(WriteTranslations(TheWork(), expected));
    QCOMPARE(o.target, expected.data());
    struct stat after {};
    QCOMPARE(stat(file.constData(), &after), 0);
    QCOMPARE(after.st_ino == before.st_ino, !folderWritable);
  }

  // Only a regular file (or a link to one) is ever replaced: a FIFO, a
  // device node or a directory at the target's name stays what it is, and
  // the save fails as one that cannot open its file.
  void notARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("device node") << QStringLiteral("device");
    QTest::newRow("link to a FIFO") << QStringLiteral("link");
    QTest::newRow("directory") << QStringLiteral("directory");
  }
  void notARegularFile() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    const QString node = kind == QLatin1String("link") ? dir.filePath(QStringLiteral("fifo")) : path;
    const QByteArray name = QFile::encodeName(node);
    if (kind == QLatin1String("device")) {
      if (mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) QSKIP("cannot make a device node");
    } else if (kind == QLatin1String("directory")) {
      QCOMPARE(mkdir(name.constData(), 0700), 0);
    } else {
      QCOMPARE(mkfifo(name.constData(), 0600), 0);
    }
    if (kind == QLatin1String("link")) QVERIFY(QFile::link(QStringLiteral("fifo"), path));
    struct stat before {};
    QCOMPARE(lstat(name.constData(), &before), 0);

    RecordingMessages messages;
    SaveTranslations(TheWork(), path);  // not read back: reading the FIFO would wait
    QCOMPARE(messages.texts(), QStringList{CannotSave});
    QVERIFY(IsModified(TheWork()));
    QCOMPARE(ModifiedCount(), MonsterCount);
    QStringList entries = Entries(dir.path());
    entries.removeAll(QStringLiteral("fifo"));
    QCOMPARE(entries, QStringList{QStringLiteral("Monsters.dat")});
    struct stat after {};
    QCOMPARE(lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (kind == QLatin1String("link")) QVERIFY(QFileInfo(path).isSymLink());
  }

  // A link to a file that cannot be replaced: the link and the file it names
  // both stay as they were.
  void symbolicLinkToImmutableFile() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.dat"));
    const QString link = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(real, old_));
    QVERIFY(QFile::link(QStringLiteral("real.dat"), link));
    if (!SetImmutable(real, true)) QSKIP("the file system has no immutable attribute");
    ImmutableGuard guard{real};
    const Outcome o = SaveAndLook(dir.path());
    QCOMPARE(o.messages, QStringList{CannotSave});
    QVERIFY(o.modified);
    QCOMPARE(o.modifiedCount, MonsterCount);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileBytes(real), old_);
    QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("Monsters.dat"), QStringLiteral("real.dat")}));
  }
};

QTEST_GUILESS_MAIN(SaveFaultsTest)
#include "save_faults_test.moc"
