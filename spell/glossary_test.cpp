/*
 * Checks Glossary::Matches against a fixed seven-entry glossary through data-driven rows. Each row
 * gives a text and the exact expected matches as start, length and entry index. It also checks
 * that the entry with no Russian name is dropped, which shifts the index of the entry after it.
 */
#include <QTest>

#include "spell/glossary.h"

// Lets QTest store the match list in a data column and fetch it again.
Q_DECLARE_METATYPE(QList<GlossaryMatch>)

class GlossaryTest : public QObject {
  Q_OBJECT

  Glossary glossary_{{
      {QStringLiteral("rat"), QStringLiteral("крыса")},              // 0
      {QStringLiteral("giant rat"), QStringLiteral("гигантская крыса")},  // 1
      {QStringLiteral("hill giant"), QStringLiteral("холмовой великан")}, // 2
      {QStringLiteral("giant"), QStringLiteral("великан")},          // 3
      {QStringLiteral("Ant"), QStringLiteral("муравей")},            // 4
      {QStringLiteral("empty"), QString()},                          // left out
      {QStringLiteral("mist-wraith"), QStringLiteral("туманный призрак")},  // 5
  }};

 private Q_SLOTS:
  void matches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<GlossaryMatch>>("expected");
    QTest::newRow("whole word, any case") << QStringLiteral("A RAT, a Rat.") << QList<GlossaryMatch>{{2, 3, 0}, {9, 3, 0}};
    // Lookup goes by whole first words, so "rat" inside "pirate" or "rats" never matches.
    QTest::newRow("not inside words") << QStringLiteral("pirate rats ratling grant ants") << QList<GlossaryMatch>{};
    QTest::newRow("longest at one start") << QStringLiteral("the giant rat bites") << QList<GlossaryMatch>{{4, 9, 1}};
    QTest::newRow("overlapping: the longer wins") << QStringLiteral("a hill giant rat") << QList<GlossaryMatch>{{2, 10, 2}, {13, 3, 0}};
    // The apostrophe is no word character, so the word "ant" ends there, and "Ant" matches it
    // regardless of case.
    QTest::newRow("after an apostrophe") << QStringLiteral("the ant's nest") << QList<GlossaryMatch>{{4, 3, 4}};
    // "Mist-Wraiths" is rejected because a letter follows the name and the name ends in one.
    QTest::newRow("hyphen inside the name") << QStringLiteral("Mist-Wraiths? no; mist-wraith.")
                                            << QList<GlossaryMatch>{{18, 11, 5}};
    QTest::newRow("at the very end") << QStringLiteral("giant") << QList<GlossaryMatch>{{0, 5, 3}};
    QTest::newRow("empty name never matches") << QStringLiteral("empty") << QList<GlossaryMatch>{};
  }
  void matches() {
    QFETCH(QString, text);
    QFETCH(QList<GlossaryMatch>, expected);
    QCOMPARE(glossary_.Matches(text), expected);
  }

  void entriesKeepRussianNames() {
    // Seven entries are given, and the one with an empty Russian name is left out.
    QCOMPARE(glossary_.Entries().size(), 6);
    QCOMPARE(glossary_.Entries()[glossary_.Matches(u"hill giant").at(0).entry].russian,
             QStringLiteral("холмовой великан"));
  }
};

QTEST_GUILESS_MAIN(GlossaryTest)
#include "glossary_test.moc"
