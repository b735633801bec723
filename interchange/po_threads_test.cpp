// libgettextpo keeps its parser's state in globals. The PO layer is called
// from the window and from the similar-texts memories read in the
// background at once; it must take turns, whatever the threads.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>

#include "data/work_model.h"
#include "tests/support/work_texts.h"
#include "interchange/po_exchange.h"

// Each test's own document, made afresh before it.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

namespace {

// A PO file with a description for every monster, long enough that readers
// spend their time in the library's lexer.
QByteArray ManyEntries() {
  QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  const QByteArray text = QByteArray("Серая крыса живёт в норах и боится света. ").repeated(20);
  for (int i = 0; i < MonsterCount; ++i)
    for (const char* page : {"male", "female"})
      po += "\nmsgctxt \"monster " + QByteArray::number(i) + ' ' + page + "\"\nmsgid \"\"\nmsgstr \"" + text + "\"\n";
  return po;
}

}  // namespace

class PoThreadsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Readers and a writer at once, as a memory loading in the background
  // while the window imports and exports: every read gives the whole file.
  void readersAndWritersTakeTurns() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memory.po"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(ManyEntries()) > 0);
    file.close();
    testWork = std::make_unique<WorkModel>();
    SetField(TheWork(), 0, &MonsterRecord::Text_Eng_Male, "A rat.");
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, "\xCA\xF0\xFB\xF1\xE0.");  // "Крыса." in code page 1251

    std::atomic<int> wrong = 0;
    const auto reader = [&] {
      for (int n = 0; n < 6; ++n) {
        PoTexts texts;
        const PoReport report = ImportPo(TheWork(), path, texts);
        if (report.HasErrors() || !texts.texts[MonsterCount - 1][1]) ++wrong;
      }
    };
    const auto writer = [&] {
      for (int n = 0; n < 30; ++n) {
        QString error;
        if (!ExportPoBytes(TheWork(), &error).contains("msgstr \"\xD0\x9A\xD1\x80\xD1\x8B\xD1\x81\xD0\xB0.\"")) ++wrong;
      }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (const auto& work : {reader, reader}) pool.start(work);
    for (const auto& work : {writer, writer}) pool.start(work);
    pool.waitForDone();
    QCOMPARE(wrong.load(), 0);
  }
};

QTEST_GUILESS_MAIN(PoThreadsTest)
#include "po_threads_test.moc"
