// The size limit of the PO files read: any export of ours fits under it, and
// a larger file is refused before it is read.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/work_texts.h"
#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "file/translation_file.h"
#include "interchange/po_exchange.h"
#include "tests/support/in_child.h"

// Each test's own document, made afresh before it.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

class PoLimitsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every name and text at its limit, in a character that takes three bytes
  // of UTF-8 ("…"): one such monster's share of the export, times all of
  // them, stays under the limit.
  void largestExportFitsUnderTheLimit() {
    testWork = std::make_unique<WorkModel>();
    QString error;
    const qint64 empty = ExportPoBytes(TheWork(), &error).size();
    QVERIFY2(empty > 0, qPrintable(error));
    const AnsiString longest(GameStringLimit, '\x85');
    TheWork().SetGameTexts(0, longest, longest, longest, longest);
    TheWork().Accept(0, AnsiString(DescriptionLimit, '\x85'), AnsiString(DescriptionLimit, '\x85'));
    const qint64 one = ExportPoBytes(TheWork(), &error).size();
    QVERIFY(one > empty + 4 * GameStringLimit * 3);
    const qint64 largest = empty + (one - empty) * MonsterCount;
    QVERIFY2(largest < PoFileLimit * 2 / 3, qPrintable(QString::number(largest)));
  }

  // A file of gigabytes (sparse, so made at once) is refused by its size,
  // at once: a child stopped after 10 s fails the test.
  void largerFileIsRefusedUnread() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.po"));
    for (const qint64 size : {PoFileLimit + 1, qint64(3) << 30}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QVERIFY(file.resize(size));
      file.close();
      QCOMPARE(ExitCodeInChild([&] {
                 PoTexts texts;
                 const PoReport report = ImportPo(TheWork(), path, texts);
                 return report.issues.size() == 1 && report.issues[0].text.contains(QStringLiteral("больше 128 МиБ"))
                            ? 0
                            : 3;
               }),
               0);
    }
  }
};

QTEST_GUILESS_MAIN(PoLimitsTest)
#include "po_limits_test.moc"
