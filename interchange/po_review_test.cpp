// Review marks through a PO file: "Требует проверки" as fuzzy and the note
// as a translator comment, read back by our import, by msgfmt and by a
// second reader (polib).
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "data/work_model.h"
#include "tests/support/work_texts.h"
#include "interchange/po_exchange.h"
#include "platform/code_page.h"

// Each test's own document, made afresh before it.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

namespace {

AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

void SetUpTable() {
  testWork = std::make_unique<WorkModel>();
  TheWork().SetGameTexts(0, "orc", A("орк"), "A green orc.", "She bites.");
  TheWork().SetGameTexts(1, "ghost", A("призрак"), {}, "Boo.");
  TheWork().SetGameTexts(2, "rat", A("крыса"), "A rat.", "A rat.");
  SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, A("Зелёный орк."));
  SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Female, A("Кусается."));
  SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Female, A("Бу."));
  SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, A("Крыса."));
}

ReviewMarks Marks() {
  ReviewMarks m;
  m.SetState(0, false, ReviewState::NeedsReview);
  m.SetState(0, true, ReviewState::Reviewed);
  m.SetState(1, true, ReviewState::NeedsReview);
  m.notes[0] = QStringLiteral("Род: орк или орчиха?\nСпросить автора.");
  m.notes[1] = QStringLiteral("ghost: только самка");  // its first entry is the female one
  return m;
}

}  // namespace

class PoReviewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { SetUpTable(); }

  void roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.po"));
    const ReviewMarks marks = Marks();
    QCOMPARE(ExportPo(TheWork(), path, nullptr, &marks), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("# Род: орк или орчиха?\n# Спросить автора.\n#. orc / орк\n"));
    QCOMPARE(bytes.count("#, fuzzy"), 2);

    // msgfmt takes the file and counts the fuzzy entries as fuzzy.
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"),
                 {QStringLiteral("-c"), QStringLiteral("--statistics"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    QVERIFY(msgfmt.waitForFinished(30000));
    const QByteArray statistics = msgfmt.readAllStandardError();
    QVERIFY2(msgfmt.exitCode() == 0, statistics.constData());
    QVERIFY2(statistics.contains("2 fuzzy"), statistics.constData());

    // A second reader sees the same flags and comments.
    QProcess polib;
    polib.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import polib, sys\n"
                                "for e in polib.pofile(sys.argv[1]):\n"
                                "    print(e.msgctxt, 'fuzzy' in e.flags, repr(e.tcomment))\n"),
                 path});
    QVERIFY(polib.waitForFinished(30000));
    QVERIFY2(polib.exitCode() == 0, polib.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(polib.readAllStandardOutput()),
             QStringLiteral("note False ''\n"
                            "monster 0 male True 'Род: орк или орчиха?\\nСпросить автора.'\n"
                            "monster 0 female False ''\n"
                            "monster 1 female True 'ghost: только самка'\n"
                            "monster 2 male False ''\n"
                            "monster 2 female False ''\n"));

    // Our own import gives the marks back; a reviewed text stays reviewed.
    PoTexts texts;
    PoReview review;
    const PoReport report = ImportPo(TheWork(), path, texts, &review);
    QVERIFY2(report.issues.isEmpty(), qPrintable(report.Lines(path)));
    QCOMPARE(texts.texts[0][0], std::optional(TheWork().Monsters[0].Text_Rus_Male));
    QCOMPARE(texts.texts[1][1], std::optional(TheWork().Monsters[1].Text_Rus_Female));
    ReviewMarks back;
    back.SetState(0, true, ReviewState::Reviewed);
    ApplyPoReview(review, back);
    QVERIFY(back == marks);

    // A caller that keeps no marks skips the fuzzy entries, as it always did.
    PoTexts plain;
    const PoReport skipped = ImportPo(TheWork(), path, plain);
    QCOMPARE(skipped.issues.size(), 2);
    QVERIFY(!plain.texts[0][0]);
  }

  // A translator who clears the fuzzy flag (Poedit's "needs work") makes the
  // description a draft again; notes a PO does not give stay as they are.
  void clearedFlagAndAbsentNote() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.po"));
    const ReviewMarks marks = Marks();
    QCOMPARE(ExportPo(TheWork(), path, nullptr, &marks), QString());
    QProcess polib;
    polib.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import polib, sys\n"
                                "po = polib.pofile(sys.argv[1])\n"
                                "for e in po:\n"
                                "    if e.msgctxt == 'monster 0 male': e.flags.remove('fuzzy'); e.tcomment = ''\n"
                                "po.save(sys.argv[1])\n"),
                 path});
    QVERIFY(polib.waitForFinished(30000));
    QVERIFY2(polib.exitCode() == 0, polib.readAllStandardError().constData());
    PoTexts texts;
    PoReview review;
    QVERIFY(!ImportPo(TheWork(), path, texts, &review).HasErrors());
    ReviewMarks back = marks;
    ApplyPoReview(review, back);
    QCOMPARE(back.State(0, false), ReviewState::Draft);
    QCOMPARE(back.State(1, true), ReviewState::NeedsReview);
    QCOMPARE(back.notes[0], marks.notes[0]);
  }
};

QTEST_GUILESS_MAIN(PoReviewTest)
#include "po_review_test.moc"
