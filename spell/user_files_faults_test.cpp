// Saving the user's own files, the recovery journal and the word list,
// against real failures of the system: a disk that fills up, the file size
// limit, a read-only folder. Whatever fails, the save says so and the old
// file stays byte for byte, with nothing left beside it. Each is tried with a
// small file (under 16 KiB, which a buffered write would hold in memory until
// the very end) and a large one.
#include <QDataStream>
#include <QTemporaryDir>
#include <QTest>

#include "data/monster_table.h"
#include "file/journal_file.h"
#include "file/translation_file.h"
#include "spell/word_list.h"
#include "tests/support/file_bytes.h"
#include "tests/support/system_faults.h"

namespace {

JournalState Journal(int records, int length) {
  JournalState s;
  s.writtenAt = 1'700'000'000'000;
  s.gameFolder = QStringLiteral("/games/adom");
  for (int i = 0; i < records; ++i)
    s.records.append({qint16(i), AnsiString(length, 'm'), AnsiString(), AnsiString(length, 'f'), AnsiString()});
  return s;
}

QStringList Words(int count) {
  QStringList words;
  for (int i = 0; i < count; ++i) words.append(QStringLiteral("слово%1").arg(i));
  return words;
}

// What one save of kind ("journal", "words") writes and what lay there before.
struct Subject {
  QString fileName;
  QByteArray old;
  std::function<bool(const QString&)> save;
  qint64 newSize = 0;
};

Subject SubjectFor(const QString& kind, bool large) {
  Subject s;
  if (kind == QLatin1String("journal")) {
    s.fileName = QStringLiteral("journal.kmdj");
    s.old = JournalBytes(Journal(1, 8));
    const JournalState state = large ? Journal(MonsterCount, DescriptionLimit) : Journal(2, 1000);
    s.newSize = JournalBytes(state).size();
    s.save = [state](const QString& path) { return SaveJournal(path, state); };
  } else {
    s.fileName = QStringLiteral("words.txt");
    s.old = QByteArray("старое\n");
    const QStringList words = Words(large ? 60'000 : 400);
    for (const QString& w : words) s.newSize += w.toUtf8().size() + 1;
    s.save = [words](const QString& path) {
      QString error;
      return WriteWordList(path, words, error) && error.isEmpty();
    };
  }
  return s;
}

struct Outcome {
  QString skipped;   // why the fault could not be set up; empty when it was
  bool saved = false;
  QByteArray target;
  QStringList entries;
};

// Runs the save in a child after setUp (in the child, in dir) and describes
// what followed; the entry called ignore (the test's own) is left out.
bool SaveInChild(const Subject& subject, const QString& dir, const std::function<QString()>& setUp, Outcome& o,
                 const QString& ignore = QString()) {
  QByteArray bytes;
  const bool ended = BytesFromChild(
      [&] {
        Outcome r;
        r.skipped = setUp();
        if (r.skipped.isEmpty()) {
          const QString path = QDir(dir).filePath(subject.fileName);
          r.saved = subject.save(path);
          r.target = FileBytes(path);
          r.entries = Entries(dir);
          r.entries.removeAll(ignore);
        }
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << r.skipped << r.saved << r.target << r.entries;
        return out;
      },
      bytes);
  QDataStream in(bytes);
  in >> o.skipped >> o.saved >> o.target >> o.entries;
  return ended && in.status() == QDataStream::Ok;
}

// The faults a save is tried against.
enum Fault { FullDisk, FileSizeLimit, ReadOnlyFolder };

QString Why(const char* what) { return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)); }

}  // namespace

class UserFilesFaultsTest : public QObject {
  Q_OBJECT

  static void Subjects() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("large");
    for (const char* kind : {"journal", "words"}) {
      QTest::addRow("%s, small", kind) << QString::fromLatin1(kind) << false;
      QTest::addRow("%s, large", kind) << QString::fromLatin1(kind) << true;
    }
  }

  static void VerifyFailed(const Subject& s, const Outcome& o) {
    QVERIFY(!o.saved);
    QCOMPARE(o.target, s.old);
    QCOMPARE(o.entries, QStringList{s.fileName});
  }

 private Q_SLOTS:
  void sizes_data() { Subjects(); }
  void sizes() {
    QFETCH(QString, kind);
    QFETCH(bool, large);
    const Subject s = SubjectFor(kind, large);
    QVERIFY(s.old.size() < 1024);
    QVERIFY(large ? s.newSize > 512 * 1024 : (s.newSize > 2048 && s.newSize < 16 * 1024));
  }

  // Each fault of the system against each save: the save fails, the old
  // file stays byte for byte, and nothing is left beside it. The fault is
  // set up in the child that saves, to which it is confined.
  void saveFails_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("fault");
    for (const char* kind : {"journal", "words"})
      for (const bool large : {false, true})
        for (const auto& [fault, name] : {std::pair{FullDisk, "full disk"}, {FileSizeLimit, "file size limit"},
                                          {ReadOnlyFolder, "read-only folder"}})
          QTest::addRow("%s, %s, %s", kind, large ? "large" : "small", name)
              << QString::fromLatin1(kind) << large << int(fault);
  }
  void saveFails() {
    QFETCH(QString, kind);
    QFETCH(bool, large);
    QFETCH(int, fault);
    const Subject s = SubjectFor(kind, large);
    QTemporaryDir dir;
    const QString filler = QStringLiteral("filler");
    // The limit needs no mount: the old file is written here, and stays
    // for this process to see.
    if (fault == FileSizeLimit) QVERIFY(WriteFile(dir.filePath(s.fileName), s.old));
    const auto setUp = [&]() -> QString {
      switch (fault) {
        case FullDisk:
          if (!MountPrivateTmpfs(dir.path(), "size=256k")) return Why("cannot mount a tmpfs");
          if (!WriteFile(QDir(dir.path()).filePath(s.fileName), s.old)) return Why("write");
          if (!large && !FillDisk(dir.path(), filler)) return Why("cannot fill the disk");
          return QString();
        case FileSizeLimit:
          return LimitFileSize(large ? 256 * 1024 : 1024) ? QString() : Why("setrlimit");
        case ReadOnlyFolder:
          // Tests run as root, for whom permission bits do not stop a
          // write; a read-only mount does.
          if (!MountPrivateTmpfs(dir.path(), "size=1m")) return Why("cannot mount a tmpfs");
          if (!WriteFile(QDir(dir.path()).filePath(s.fileName), s.old)) return Why("write");
          if (!RemountReadOnly(dir.path())) return Why("cannot remount read-only");
          return QString();
      }
      return QStringLiteral("no such fault");
    };
    Outcome o;
    QVERIFY(SaveInChild(s, dir.path(), setUp, o, fault == FullDisk ? filler : QString()));
    if (fault == FileSizeLimit) QCOMPARE(o.skipped, QString());
    if (!o.skipped.isEmpty()) QSKIP(qPrintable(o.skipped));
    VerifyFailed(s, o);
    if (fault == FileSizeLimit) QCOMPARE(FileBytes(dir.filePath(s.fileName)), s.old);
  }

  // Without a fault each save goes through, the file holding what it wrote.
  void savesWithoutFault_data() { Subjects(); }
  void savesWithoutFault() {
    QFETCH(QString, kind);
    QFETCH(bool, large);
    const Subject s = SubjectFor(kind, large);
    QTemporaryDir dir;
    const QString path = dir.filePath(s.fileName);
    QVERIFY(WriteFile(path, s.old));
    QVERIFY(s.save(path));
    QCOMPARE(QFileInfo(path).size(), s.newSize);
    QCOMPARE(Entries(dir.path()), QStringList{s.fileName});
  }
};

QTEST_GUILESS_MAIN(UserFilesFaultsTest)
#include "user_files_faults_test.moc"
