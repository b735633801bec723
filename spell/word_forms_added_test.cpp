// A word added to the user's list is taken in its case forms too, by a model
// word of the same ending, and the list keeps it with its model.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "spell/spell_engine.h"

class WordFormsAddedTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private Q_SLOTS:
  // Every case needs the ru_RU dictionary, so the whole test case is skipped when it cannot be
  // loaded.
  void initTestCase() {
    SpellEngine probe;
    if (!probe.LoadDictionary()) QSKIP("no ru_RU dictionary on this system");
  }

  void nominativeAndModel_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("nominative");
    QTest::addColumn<QString>("model");
    // The word comes back in its nominative, paired with a model word that declines by the same
    // ending.
    QTest::newRow("a case form") << QStringLiteral("паучиху") << QStringLiteral("паучиха") << QStringLiteral("муха");
    QTest::newRow("instrumental") << QStringLiteral("паучихой") << QStringLiteral("паучиха") << QStringLiteral("муха");
    QTest::newRow("instrumental of a consonant") << QStringLiteral("кельвином") << QStringLiteral("кельвин")
                                                 << QStringLiteral("слон");
    QTest::newRow("-ец") << QStringLiteral("зубанцом") << QStringLiteral("зубанец") << QStringLiteral("купец");
    QTest::newRow("a nominative in -а") << QStringLiteral("кельва") << QStringLiteral("кельва") << QStringLiteral("рыба");
    QTest::newRow("a plural") << QStringLiteral("кельвины") << QStringLiteral("кельвин") << QStringLiteral("слон");
    QTest::newRow("the nominative") << QStringLiteral("зубохвостик") << QStringLiteral("зубохвостик")
                                    << QStringLiteral("паук");
    // A Latin word comes back as itself with an empty model.
    QTest::newRow("no model") << QStringLiteral("kelva") << QStringLiteral("kelva") << QString();
  }
  void nominativeAndModel() {
    QFETCH(QString, word);
    QFETCH(QString, nominative);
    QFETCH(QString, model);
    SpellEngine engine;
    QCOMPARE(engine.NominativeAndModel(word), std::pair(nominative, model));
  }

  // The list lives in dir_, so the file is shared with any later slot of this object.
  void addedWordPassesInItsForms() {
    const QString path = dir_.filePath(QStringLiteral("words.txt"));
    {
      SpellEngine engine;
      QVERIFY(engine.LoadDictionary());
      QString error;
      QVERIFY(engine.LoadPersonalList(path, error));
      // Before the addition, neither the dictionary nor the empty list accepts any form.
      for (const char16_t* w : {u"паучиха", u"паучихи", u"паучихой"}) QVERIFY(!engine.IsCorrect(QString::fromUtf16(w)));
      // The accusative is added, yet the nominative and every other form pass, the plural
      // instrumental included.
      QVERIFY2(engine.AddToPersonalList(QStringLiteral("паучиху"), error), qPrintable(error));
      for (const char16_t* w : {u"паучиху", u"паучиха", u"паучихи", u"паучихой", u"паучихами"})
        QVERIFY2(engine.IsCorrect(QString::fromUtf16(w)), qPrintable(QString::fromUtf16(w)));
      // The list keeps only the nominative.
      QCOMPARE(engine.PersonalWords(), QStringList{QStringLiteral("паучиха")});
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // On disk the line holds the nominative, a slash and the model.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("паучиха/муха\n"));
    file.close();

    // The next start declines it from the list; a plain word of an older list
    // still passes as itself.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    // A bare line with no model, as written by a list without models.
    file.write("Кельвин\n");
    file.close();
    SpellEngine next;
    QVERIFY(next.LoadDictionary());
    QString error;
    QVERIFY(next.LoadPersonalList(path, error));
    QVERIFY(next.IsCorrect(QStringLiteral("паучихах")));
    QVERIFY(next.IsCorrect(QStringLiteral("Кельвин")));
    // A wrong ending is still refused, so only the model's forms are accepted and not any longer
    // string.
    QVERIFY(!next.IsCorrect(QStringLiteral("паучихамм")));
  }
};

QTEST_GUILESS_MAIN(WordFormsAddedTest)
#include "word_forms_added_test.moc"
