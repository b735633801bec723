#include <QTest>

#include "data/monster_table.h"

class MonsterTableTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { ClearTranslations(); }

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
    QCOMPARE(int(Monsters.size()), 415);
    QCOMPARE(FixedMonster, 373);
  }

  void clearEmptiesRussianTextsOnly() {
    MonsterRecord& m = Monsters[10];
    m = {"rat", "крыса", "male", "a", "b", "female", "c", "d"};
    Saved_Copyright = "note";
    CurrentCopyright().SetCopyrightText("other");
    QVERIFY(IsModified());
    ClearTranslations();
    QVERIFY(!IsModified());
    QCOMPARE(Saved_Copyright, AnsiString());
    QCOMPARE(CurrentCopyright().CopyrightText(), AnsiString());
    QCOMPARE(m.Name_Eng, AnsiString("rat"));
    QCOMPARE(m.Name_Rus, AnsiString("крыса"));
    QCOMPARE(m.Text_Eng_Male, AnsiString("male"));
    QCOMPARE(m.Text_Eng_Female, AnsiString("female"));
    for (const MonsterRecord& r : Monsters) {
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
    QTest::newRow("male accepted") << QByteArray() << QByteArray("a") << QByteArray() << QByteArray() << modified;
    QTest::newRow("female cleared") << QByteArray("a") << QByteArray("a") << QByteArray("b") << QByteArray()
                                    << modified;
    QTest::newRow("case differs") << QByteArray("a") << QByteArray("A") << QByteArray() << QByteArray()
                                  << modified;
  }
  void stateOfRecord() {
    QFETCH(QByteArray, savedMale);
    QFETCH(QByteArray, textMale);
    QFETCH(QByteArray, savedFemale);
    QFETCH(QByteArray, textFemale);
    QFETCH(int, state);
    MonsterRecord& m = Monsters[200];
    m.Saved_Rus_Male = savedMale;
    m.Text_Rus_Male = textMale;
    m.Saved_Rus_Female = savedFemale;
    m.Text_Rus_Female = textFemale;
    QCOMPARE(int(StateOf(m)), state);
    QCOMPARE(IsModified(), state == int(RecordState::Modified));
  }

  void acceptingTheSavedTextAgainIsNotAChange() {
    MonsterRecord& last = Monsters[MonsterCount - 1];
    last.Saved_Rus_Male = last.Text_Rus_Male = "старый";
    QVERIFY(!IsModified());
    last.Text_Rus_Male = "новый";
    QVERIFY(IsModified());
    last.Text_Rus_Male = "старый";
    QVERIFY(!IsModified());
    QCOMPARE(StateOf(last), RecordState::Present);
  }

  void authorsNoteAloneCounts() {
    CurrentCopyright().SetCopyrightText("Перевод: я");
    QVERIFY(IsModified());
    CurrentCopyright().SetCopyrightText("");
    QVERIFY(!IsModified());
  }

  void installedHolderIsUsed() {
    struct Holder final : CopyrightHolder {
      AnsiString text = "typed";
      AnsiString CopyrightText() const override { return text; }
      void SetCopyrightText(const AnsiString& t) override { text = t; }
    } holder;
    CopyrightHolder* previous = SetCopyrightHolder(&holder);
    QVERIFY(IsModified());
    ClearTranslations();
    QCOMPARE(holder.text, AnsiString());
    SetCopyrightHolder(previous);
  }
};

QTEST_GUILESS_MAIN(MonsterTableTest)
#include "monster_table_test.moc"
