// The memories of the similar texts as values: what each kind of file gives,
// the files that cannot serve and why, and the list of them in the settings.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/similar_memories.h"
#include "platform/code_page.h"
#include "tests/support/translation_bytes.h"

namespace {

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A minimal PO header declaring UTF-8, put before the PO rows below.
const QByteArray PoHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

AnsiString Ansi(const QString& text) { return UnicodeToAnsi(text); }

}  // namespace

class SimilarMemoriesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Holds the INI settings file, so the tests write nowhere but this temporary folder.
  QTemporaryDir settings_;
  WorkModel work_;  // the test's own; memories never change it

  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

 private Q_SLOTS:
  void initTestCase() {
    // Default-constructed QSettings, in the code and in the tests, then resolve to an INI file
    // under settings_, named by the organization and application set next.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("kmd-test"));
    QCoreApplication::setApplicationName(QStringLiteral("similar_memories_test"));
    // Monster 3 gets the English male text that the PO row's msgid matches, and a Russian text of
    // its own, so a memory can be told apart from the work.
    work_.SetGameTexts(3, {}, {}, "A rat.", {});
    work_.Accept(3, "own", AnsiString());
  }

  // Each file kind read as a value; the work stays as it was.
  void readsFilesAsValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("male3");    // what the memory holds for monster 3, male; null: no memory
    QTest::addColumn<QString>("problem");  // the start of the problem, empty for none
    // Monster 3 male holds Russian and monster 7 female holds "x"; everything else is absent.
    const QByteArray dat =
        Bytes().Header().Str("").Record(3, Ansi(QStringLiteral("Крыса.")), "").Record(7, "", "x").End().data;
    QTest::newRow("translation file") << "old.dat" << dat << QStringLiteral("Крыса.") << QString();
    QTest::newRow("any other name is a translation file") << "old.bak" << dat << QStringLiteral("Крыса.") << QString();
    // Dropping the last six bytes gives a partial read: monster 3 still comes through, with a
    // problem.
    QTest::newRow("cut translation file") << "cut.dat" << dat.left(dat.size() - 6) << QStringLiteral("Крыса.")
                                          << QStringLiteral("Память «cut.dat» прочитана не вся: ");
    QTest::newRow("not a translation file") << "notes.dat" << QByteArray("plain words\n") << QString()
                                            << QStringLiteral("Память «notes.dat» не подключена: Неверный формат файла.");
    // The upper-case extension checks that ".po" is matched in any case.
    QTest::newRow("PO file") << "old.PO"
                             << PoHeader + "msgctxt \"monster 3 male\"\nmsgid \"A rat.\"\nmsgstr \"Крыса из PO.\"\n"
                             << QStringLiteral("Крыса из PO.") << QString();
    // An unterminated quoted string is a PO error, so no memory.
    QTest::newRow("PO file with an error") << "bad.po" << QByteArray("msgid \"x\nmsgstr") << QString()
                                           << QStringLiteral("Память «bad.po» не подключена: ");
  }
  void readsFilesAsValues() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, male3);
    QFETCH(QString, problem);
    const QString path = dir_.filePath(name);
    QVERIFY(WriteFile(path, bytes));
    // The snapshot and the texts revision together show that reading a memory leaves the work as
    // it was.
    const WorkSnapshot before = work_.Snapshot();
    const quint64 revision = work_.TextsRevision();
    const MemoryRead read = ReadMemory(work_, path);
    QCOMPARE(work_.Snapshot(), before);
    QCOMPARE(work_.TextsRevision(), revision);
    // The problem must begin with the expected prefix and be empty exactly when the row expects
    // none.
    QVERIFY2(read.problem.startsWith(problem) && read.problem.isEmpty() == problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.memory.has_value(), !male3.isNull());
    if (!read.memory) return;
    QCOMPARE(read.memory->source, name);
    QCOMPARE(AnsiToUnicode(read.memory->russian[3][0]), male3);
    // The female page and monster 0 were never written, so they read as empty.
    QVERIFY(read.memory->russian[3][1].isEmpty());
    QVERIFY(read.memory->russian[0][0].isEmpty());
  }

  // A file that is no PO at all gives an error on every line: the status
  // line says the first and counts the rest.
  void binaryPoMemoryGivesOneShortLine() {
    QByteArray bytes;
    // Ten thousand lines of one byte each, cycling through byte values, to make an error on many
    // lines.
    for (int i = 0; i < 10000; ++i) bytes += char(i * 37 % 256) + QByteArray("\n");
    const QString path = Path("binary.po");
    QVERIFY(WriteFile(path, bytes));
    const MemoryRead read = ReadMemory(work_, path);
    QVERIFY(!read.memory);
    // The first error plus the count suffix must stay short and on one line.
    QVERIFY2(read.problem.size() < 400 && read.problem.contains(QStringLiteral("(и ещё ошибок: ")), qPrintable(read.problem));
    QVERIFY(!read.problem.contains(QLatin1Char('\n')));
  }

  void missingFileOrFolderIsNotAMemory() {
    // A missing translation file, a missing PO file and a folder each fail to connect.
    for (const QString& path : {Path("gone.dat"), Path("gone.po"), dir_.path()}) {
      const MemoryRead read = ReadMemory(work_, path);
      QVERIFY(!read.memory);
      QVERIFY2(read.problem.startsWith(QStringLiteral("Память «")) && read.problem.contains(QStringLiteral("не подключена")),
               qPrintable(read.problem));
      QVERIFY(!read.problem.contains(QLatin1Char('\n')));
    }
  }

  void settingsRoundTripAndAreReadStrictly_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("none") << QVariant() << QStringList();
    QTest::newRow("one") << QVariant(QStringList{"/a/old.dat"}) << QStringList{"/a/old.dat"};
    QTest::newRow("several, in order") << QVariant(QStringList{"/b.po", "/a, with comma.dat", "/c.dat"})
                                       << QStringList{"/b.po", "/a, with comma.dat", "/c.dat"};
    QTest::newRow("repeated and empty dropped") << QVariant(QStringList{"/b.po", "", "/b.po", "/c.dat"})
                                                << QStringList{"/b.po", "/c.dat"};
    // A number and a map are not lists of strings, so they give no path.
    QTest::newRow("a number") << QVariant(12) << QStringList();
    QTest::newRow("a map") << QVariant(QVariantMap{{"x", "/a.dat"}}) << QStringList();
    // Only the string item survives; the QSize is skipped.
    QTest::newRow("a list with a non-string") << QVariant(QVariantList{QVariant("/a.dat"), QVariant(QSize(1, 2))})
                                              << QStringList{"/a.dat"};
  }
  void settingsRoundTripAndAreReadStrictly() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, paths);
    {
      QSettings settings;
      // Cleared so that no row sees a value stored by the row before.
      settings.clear();
      if (stored.isValid()) settings.setValue(QStringLiteral("similar/memories"), stored);
    }
    QCOMPARE(StoredMemories(), paths);
    // Storing the cleaned list and reading it again must give the same list, including the empty
    // case, where the key is removed.
    StoreMemories(paths);
    QCOMPARE(StoredMemories(), paths);
  }
};

QTEST_GUILESS_MAIN(SimilarMemoriesTest)
#include "similar_memories_test.moc"
