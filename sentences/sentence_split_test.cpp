/*
 * Tests the sentence splitter. sentences() takes each data row's text, compares SentenceTexts with
 * the expected list, then checks the spans of SplitSentences: in order, never empty, trimmed, only
 * white space between them. It also checks that the atMost overload gives exactly a prefix of
 * them. sentenceAtACursor walks every cursor position of a short text through SentenceAt.
 */
#include <QTest>

#include "sentences/sentence_split.h"

class SentenceSplitTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sentences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sentences");
    QTest::newRow("plain") << QStringLiteral("He bites. She flees! Does it? Yes")
                           << QStringList{"He bites.", "She flees!", "Does it?", "Yes"};
    // "\r" and "\n" each end a line, so "\r\n\r\n" yields only empty lines and no sentence; outer
    // spaces are trimmed away.
    QTest::newRow("paragraphs") << QStringLiteral("  One.\r\n\r\nTwo three\nFour.\rFive ")
                                << QStringList{"One.", "Two three", "Four.", "Five"};
    QTest::newRow("abbreviations") << QStringLiteral("Mr. Tam met Dr. Eve at St. Ives. E.g. Ann came. (Prof. Lu left.)")
                                   << QStringList{"Mr. Tam met Dr. Eve at St. Ives.", "E.g. Ann came.", "(Prof. Lu left.)"};
    // "J." and "R." are capital initials, so the sentence goes on; "I." is excluded and ends one.
    QTest::newRow("initials, not I") << QStringLiteral("J. R. Tolkien wrote. So did I. Then he slept.")
                                     << QStringList{"J. R. Tolkien wrote.", "So did I.", "Then he slept."};
    // "3.5" holds no bound, "tons." is followed by lower-case "it", and "no." is in the list, so
    // all of it stays one sentence.
    QTest::newRow("numbers and lower case") << QStringLiteral("It weighs 3.5 tons. it is no. 5 of them.")
                                            << QStringList{"It weighs 3.5 tons. it is no. 5 of them."};
    QTest::newRow("Russian") << QStringLiteral("Его укус гноится. Т. е. опасен! См. Главу 2. А. С. Пушкин жил на ул. Мойке.")
                             << QStringList{"Его укус гноится.", "Т. е. опасен!", "См. Главу 2.",
                                            "А. С. Пушкин жил на ул. Мойке."};
    // "т." and "е." are joined into "т.е.", which is in the list, so the capital in "Корни" does
    // not end the sentence.
    QTest::newRow("Russian, т. е. before a capital") << QStringLiteral("Он ест всё, т. е. Корни и мох. Спит днём.")
                                                     << QStringList{"Он ест всё, т. е. Корни и мох.", "Спит днём."};
    // "Run!" goes on because "he" is lower case; after "..." a capital starts a new sentence.
    QTest::newRow("quotes and ellipsis") << QStringLiteral("\"Run!\" he cried. Wait... The end.")
                                         << QStringList{"\"Run!\" he cried.", "Wait...", "The end."};
    // A lower-case one-letter word is no initial, so "я." ends the sentence.
    QTest::newRow("a one-letter word ends a sentence") << QStringLiteral("Это был я. Он ушёл.")
                                                       << QStringList{"Это был я.", "Он ушёл."};
    QTest::newRow("white space only") << QStringLiteral(" \r\n\t ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
  }
  void sentences() {
    QFETCH(QString, text);
    QFETCH(QStringList, sentences);
    QCOMPARE(SentenceTexts(text), sentences);
    // Spans in order, never empty, only white space between them.
    const QList<SentenceSpan> spans = SplitSentences(text);
    qsizetype at = 0;
    for (const SentenceSpan& s : spans) {
      QVERIFY(s.length > 0 && s.start >= at);
      // Whatever lies between the previous span's end and this one's start must be white space
      // only.
      QVERIFY(text.mid(at, s.start - at).trimmed().isEmpty());
      QVERIFY(!text[s.start].isSpace() && !text[s.end() - 1].isSpace());
      at = s.end();
    }
    // Only white space may follow the last span.
    QVERIFY(text.mid(at).trimmed().isEmpty());
    // The first few of them, however many are asked for.
    for (qsizetype atMost = 0; atMost <= spans.size() + 1; ++atMost)
      QCOMPARE(SplitSentences(text, atMost), spans.first(qMin(atMost, spans.size())));
  }

  void sentenceAtACursor() {
    const QString text = QStringLiteral("Ab cd.  Ef.");
    const QList<SentenceSpan> spans = SplitSentences(text);
    QCOMPARE(spans.size(), 2);
    // "Ab cd." spans 0 to 6 and "Ef." 8 to 11; position 6, just after the full stop, is still in
    // sentence 0, position 7 lies between the two spaces and gives -1.
    const QList<qsizetype> expected = {0, 0, 0, 0, 0, 0, 0, -1, 1, 1, 1, 1};
    for (qsizetype position = 0; position <= text.size(); ++position)
      QCOMPARE(SentenceAt(spans, position), expected[position]);
    // An empty list places nothing.
    QCOMPARE(SentenceAt({}, 0), qsizetype(-1));
  }
};

QTEST_GUILESS_MAIN(SentenceSplitTest)
#include "sentence_split_test.moc"
