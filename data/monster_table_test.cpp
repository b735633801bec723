/*
 * Checks the record's field order and the table's constants, and that clearing the work empties
 * only the Russian texts and the author's note. It checks how StateOf sorts a record from its
 * saved and current texts, and that the work's unsaved flag goes away again once a text or the
 * note is back at its saved value. Each case builds its own WorkModel.
 */
#include <QTest>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "tests/support/work_texts.h"

class MonsterTableTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void recordOrderIsTheDocumentedOne() {
    // Aggregate initialisation follows declaration order: the eight fields
    // in the order the rest of the program relies on.
    const MonsterRecord r{"1", "2", "3", "4", "5", "6", "7", "8"};
    QCOMPARE(r.Name_Eng, AnsiString("1"));
    QCOMPARE(r.Name_Rus, AnsiString("2"));
    QCOMPARE(r.Text_Eng_Male, AnsiString("3"));
    QCOMPARE(r.Saved_Rus_Male, AnsiString("4"));
    QCOMPARE(r.Text_Rus_Male, AnsiString("5"));
    QCOMPARE(r.Text_Eng_Female, AnsiString("6"));
    QCOMPARE(r.Saved_Rus_Female, AnsiString("7"));
    QCOMPARE(r.Text_Rus_Female, AnsiString("8"));
    // The literals 415 and 373 are written out rather than the constants, so a change to either
    // constant fails here.
    WorkModel work;
    QCOMPARE(int(work.Monsters.size()), 415);
    QCOMPARE(FixedMonster, 373);
  }

  void clearEmptiesRussianTextsOnly() {
    WorkModel work;
    SetGame(work, 10, "rat", "крыса", "male", "female");
    SetRecord(work, 10, "a", "b", "c", "d");
    work.SetSavedNote("note");
    work.SetNote("other");
    // Before the clear both count as unsaved: the record's saved "a" differs from its text "b",
    // and the note differs from its saved copy.
    QVERIFY(IsModified(work));
    ClearTranslations(work);
    QVERIFY(!IsModified(work));
    // The clear resets the saved note as well as the current one, so nothing is left unsaved
    // afterwards.
    QCOMPARE(work.Saved_Copyright, AnsiString());
    QCOMPARE(work.Note(), AnsiString());
    const MonsterRecord& m = work.Record(10);
    // The names and English descriptions set before the clear survive it.
    QCOMPARE(m.Name_Eng, AnsiString("rat"));
    QCOMPARE(m.Name_Rus, AnsiString("крыса"));
    QCOMPARE(m.Text_Eng_Male, AnsiString("male"));
    QCOMPARE(m.Text_Eng_Female, AnsiString("female"));
    // Every record is checked, not only the one that was set, since the clear covers the whole
    // table.
    for (const MonsterRecord& r : work.Monsters) {
      QVERIFY(r.Saved_Rus_Male.isEmpty() && r.Text_Rus_Male.isEmpty());
      QVERIFY(r.Saved_Rus_Female.isEmpty() && r.Text_Rus_Female.isEmpty());
      QCOMPARE(StateOf(r), RecordState::None);
    }
  }

  void stateOfRecord_data() {
    QTest::addColumn<QByteArray>("savedMale");
    QTest::addColumn<QByteArray>("textMale");
    QTest::addColumn<QByteArray>("savedFemale");
    QTest::addColumn<QByteArray>("textFemale");
    QTest::addColumn<int>("state");
    const int none = int(RecordState::None), present = int(RecordState::Present),
              modified = int(RecordState::Modified);
    QTest::newRow("all empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << none;
    QTest::newRow("male saved") << QByteArray("a") << QByteArray("a") << QByteArray() << QByteArray() << present;
    QTest::newRow("only female saved") << QByteArray() << QByteArray() << QByteArray("b") << QByteArray("b")
                                       << present;
    // A text accepted with nothing saved is Modified, not None: the difference from the saved copy
    // is checked before any saved text is looked at.
    QTest::newRow("male accepted") << QByteArray() << QByteArray("a") << QByteArray() << QByteArray() << modified;
    QTest::newRow("female cleared") << QByteArray("a") << QByteArray("a") << QByteArray("b") << QByteArray()
                                    << modified;
    // Texts are compared byte for byte, so a change of case alone counts as modified.
    QTest::newRow("case differs") << QByteArray("a") << QByteArray("A") << QByteArray() << QByteArray()
                                  << modified;
  }
  void stateOfRecord() {
    QFETCH(QByteArray, savedMale);
    QFETCH(QByteArray, textMale);
    QFETCH(QByteArray, savedFemale);
    QFETCH(QByteArray, textFemale);
    QFETCH(int, state);
    WorkModel work;
    SetRecord(work, 200, savedMale, textMale, savedFemale, textFemale);
    QCOMPARE(int(StateOf(work.Record(200))), state);
    // The work's unsaved flag follows this one record, since the note is left as a fresh work has
    // it.
    QCOMPARE(IsModified(work), state == int(RecordState::Modified));
  }

  void acceptingTheSavedTextAgainIsNotAChange() {
    WorkModel work;
    // Uses the last record, the upper end of the table.
    LoadTexts(work, MonsterCount - 1, "старый");
    QVERIFY(!IsModified(work));
    SetTexts(work, MonsterCount - 1, "новый");
    QVERIFY(IsModified(work));
    // Going back to the saved text clears the unsaved flag, because the flag compares content and
    // not the steps that were made.
    SetTexts(work, MonsterCount - 1, "старый");
    QVERIFY(!IsModified(work));
    // Back at its saved text the record is Present again, not Modified.
    QCOMPARE(StateOf(work.Record(MonsterCount - 1)), RecordState::Present);
  }

  void authorsNoteAloneCounts() {
    WorkModel work;
    work.SetNote("Перевод: я");
    QVERIFY(IsModified(work));
    // An empty note matches the fresh work's saved note, so the work counts as saved again.
    work.SetNote("");
    QVERIFY(!IsModified(work));
  }
};

QTEST_GUILESS_MAIN(MonsterTableTest)
#include "monster_table_test.moc"
