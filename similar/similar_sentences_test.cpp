#include <QRegularExpression>
#include <QTest>

#include "platform/code_page.h"
#include "sentences/sentence_align.h"
#include "similar/similar_sentences.h"
#include "tools/sample_game.h"

namespace {

constexpr int EntryCount = 2 * MonsterCount;

// A stand-in translation of sentence `place` of entry: a tag naming them,
// then Cyrillic filler to about `ratio` times the English length, so that
// a row's Russian sentence says which English sentence it was aligned with.
QString FakeRussianSentence(int entry, int place, qsizetype length, double ratio) {
  QString s = QStringLiteral("Ф%1-%2 ").arg(entry).arg(place);
  const QString filler = QStringLiteral(" жили были деды");
  while (s.size() < qsizetype(double(length) * ratio) - 1) s += filler.at(s.size() % filler.size());
  return s.trimmed() + QLatin1Char('.');
}

// Every description translated, sentence by sentence, with lengths off by
// up to a third either way (seeded), paragraphs kept.
TextMemory FakeTranslation(const std::vector<QString>& english) {
  TextMemory memory;
  quint32 seed = 97;
  for (int e = 0; e < EntryCount; ++e) {
    const QString& text = english[size_t(e)];
    QString russian;
    qsizetype at = 0;
    int place = 0;
    for (const SentenceSpan& span : SplitSentences(text)) {
      russian += text.mid(at, span.start - at);  // the white space between, line breaks too
      seed = seed * 1103515245u + 12345u;
      const double ratio = 0.8 + double((seed >> 16) % 1000) / 1000 * 0.6;
      russian += FakeRussianSentence(e, place++, span.length, ratio);
      at = span.end();
    }
    memory.russian[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(russian);
  }
  return memory;
}

PageTexts ToTable(const std::vector<QString>& english) {
  PageTexts table;
  for (int e = 0; e < EntryCount; ++e) table[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(english[size_t(e)]);
  return table;
}

std::vector<QString> SampleTexts() {
  std::vector<QString> texts(EntryCount);
  for (int e = 0; e < EntryCount; ++e) texts[size_t(e)] = SampleDescription(e / 2, e % 2 == 0);
  return texts;
}

// Sentences of our own, in no sample text, nor alike to one another: the
// common words of English prose around made-up words.
QStringList UnrelatedSentences() {
  const QStringList syllables = {"zor", "vak", "quil", "ben", "tra", "mox", "dul", "fen", "gri", "sop", "yar", "kel"};
  quint32 seed = 4242;
  const auto word = [&] {
    QString w;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      w += syllables[qsizetype((seed >> 16) % quint32(syllables.size()))];
    }
    return w;
  };
  QStringList out;
  for (int k = 0; k < 40; ++k)
    out.append(QStringLiteral("The %1 %2 a %3 near the old %4 before the %5.").arg(word(), word(), word(), word(), word()));
  return out;
}

// The same sentence but for its numbers.
QString WithoutNumbers(QString s) { return s.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("#")); }

// The Russian sentence is the stand-in of sentence k of entry, alone.
bool IsTranslationOf(const QString& russian, int entry, int k) {
  const QString tag = QStringLiteral("Ф%1-%2").arg(entry).arg(k);
  return russian.startsWith(tag) && (russian.mid(tag.size(), 1) == QLatin1String(" ") ||
                                     russian.mid(tag.size(), 1) == QLatin1String(".")) &&
         !russian.contains(QStringLiteral(" Ф"));
}

}  // namespace

class SimilarSentencesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void findsTheRussianSentenceOfASharedEnglishOne() {
    PageTexts english;
    english[0][0] = "The storm hound is tall. His bite festers for weeks unless washed with vinegar. He sleeps by day.";
    english[1][0] = "An ash rat lives in caves.\r\n\r\nHis bite festers for weeks unless washed with vinegar.";
    english[2][1] = "Her bite festers for weeks unless washed with vinegar. She hunts at night.";
    english[3][0] = "His bite festers for days. Nothing else.";
    TextMemory work;
    work.russian[1][0] = UnicodeToAnsi(QStringLiteral("Пепельный пасюк живёт в пещерах.\r\n\r\nЕго укус гноится неделями, если не промыть его уксусом."));
    work.russian[2][1] = UnicodeToAnsi(QStringLiteral("Её укус гноится неделями, если не промыть его уксусом. Она охотится ночью."));
    work.russian[3][0] = UnicodeToAnsi(QStringLiteral("Укус гноится днями. Больше ничего."));
    const SimilarSentences index(english);
    QCOMPARE(index.Sentences(0, TextPage::Male).size(), 3);
    QCOMPARE(index.SentenceText(0, TextPage::Male, 1), QStringLiteral("His bite festers for weeks unless washed with vinegar."));
    const QList<SentenceRow> rows = index.Find(0, TextPage::Male, 1, work);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].monster, 1);
    QCOMPARE(rows[0].sentence, 1);
    QCOMPARE(rows[0].percent, 100);
    QCOMPARE(AnsiToUnicode(rows[0].russian), QStringLiteral("Его укус гноится неделями, если не промыть его уксусом."));
    QCOMPARE(rows[1].monster, 2);
    QCOMPARE(rows[1].page, TextPage::Female);
    QCOMPARE(rows[1].percent, 89);  // 8 of 9 words
    QCOMPARE(AnsiToUnicode(rows[1].russian), QStringLiteral("Её укус гноится неделями, если не промыть его уксусом."));
    QCOMPARE(rows[1].english, QStringLiteral("Her bite festers for weeks unless washed with vinegar."));
    // What to change in the match: "Her" out, "His" in.
    QCOMPARE(rows[1].diff[0].kind, DiffToken::Kind::Removed);
    QCOMPARE(rows[1].diff[1].kind, DiffToken::Kind::Inserted);
    // Below the threshold, out of range, the query's own text: nothing.
    QVERIFY(index.Find(0, TextPage::Male, 0, work).isEmpty());
    QVERIFY(index.Find(0, TextPage::Male, 3, work).isEmpty());
    QVERIFY(index.Find(-1, TextPage::Male, 0, work).isEmpty());
    work.russian[1][0].clear();
    work.russian[2][1].clear();
    QVERIFY(index.Find(0, TextPage::Male, 1, work).isEmpty());
    // A memory gives the same English's own Russian sentence too.
    TextMemory old{QStringLiteral("old.dat"), {}};
    old.russian[0][0] = UnicodeToAnsi(QStringLiteral("Грозовой пёс высок. Его укус гноится неделями, если его не промыть уксусом. Он спит днём."));
    const QList<SentenceRow> fromMemory = index.Find(0, TextPage::Male, 1, work, {old});
    QCOMPARE(fromMemory.size(), 1);
    QCOMPARE(fromMemory[0].source, QStringLiteral("old.dat"));
    QCOMPARE(AnsiToUnicode(fromMemory[0].russian), QStringLiteral("Его укус гноится неделями, если его не промыть уксусом."));
  }

  // Over the prose sample with sentences planted in unrelated texts: copied
  // whole, with a word changed, with a number changed, and sentences of no
  // text at all. A row is right when its English is the source sentence,
  // but for its numbers (a number changed is as close to all of those).
  void labelledSentenceSet() {
    std::vector<QString> texts = SampleTexts();
    const std::vector<QString> original = texts;
    struct Query {
      int entry;
      int sentence;
      QString source;  // the English of the true source; empty for an unrelated sentence
      const char* kind;
    };
    std::vector<Query> queries;
    const QRegularExpression number(QStringLiteral("\\b\\d+\\b"));
    const auto words = [](const QString& s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    // Sources: long sentences of the sample (ten words or more, so that one
    // word changed still leaves them the closest), taken in a seeded order.
    quint32 seed = 7;
    int next = 0;  // query entries: female texts in turn
    const auto plant = [&](const QString& sentence, const QString& source, const char* kind) {
      const int entry = 2 * (next++ % MonsterCount) + 1;
      const int place = int(SplitSentences(texts[size_t(entry)]).size());
      texts[size_t(entry)] += QStringLiteral("\n\n") + sentence;
      queries.push_back({entry, place, source, kind});
    };
    int copies = 0, changed = 0, numbers = 0;
    QSet<QString> used;  // each source once: two plants of one would match each other best
    QHash<QString, int> frequency;  // sentences of the sample with the word
    for (const QString& text : original)
      for (const QString& sentence : SentenceTexts(text)) {
        const QStringList w = words(sentence);
        for (const QString& word : QSet<QString>(w.begin(), w.end())) ++frequency[word];
      }
    while (copies + changed + numbers < 120) {
      seed = seed * 1103515245u + 12345u;
      const int entry = int((seed >> 8) % EntryCount);
      const QStringList sentences = SentenceTexts(original[size_t(entry)]);
      const QString s = sentences[qsizetype((seed >> 4) % quint32(sentences.size()))];
      if (words(s).size() < 10 || used.contains(s)) continue;
      used.insert(s);
      if (copies < 40) {
        plant(s, s, "copy");
        ++copies;
      } else if (changed < 40) {
        // The word of the sentence most sentences have (a word of its
        // template, not of a slot: a word of a slot changed would make the
        // sentences that differ from it in that slot as close as it).
        QStringList w = words(s);
        qsizetype most = 1;
        for (qsizetype k = 1; k < w.size(); ++k)
          if (frequency.value(w[k]) > frequency.value(w[most])) most = k;
        w[most] = QStringLiteral("purple");
        plant(w.join(QLatin1Char(' ')), s, "word");
        ++changed;
      } else if (const QRegularExpressionMatch found = number.match(s); found.hasMatch()) {
        QString n = s;
        n.replace(found.capturedStart(), found.capturedLength(), QString::number(found.captured().toInt() + 100));
        plant(n, s, "number");
        ++numbers;
      }
    }
    for (const QString& s : UnrelatedSentences()) plant(s, QString(), "unrelated");

    const SimilarSentences index(ToTable(texts));
    const TextMemory work = FakeTranslation(texts);
    int related = 0, first = 0, inThree = 0, unrelated = 0, noRow = 0, rightRussian = 0, rowsSeen = 0;
    QStringList misses;
    for (const Query& q : queries) {
      QCOMPARE(index.SentenceText(q.entry / 2, TextPage(q.entry % 2), q.sentence), texts[size_t(q.entry)].mid(texts[size_t(q.entry)].lastIndexOf(QLatin1Char('\n')) + 1));
      const QList<SentenceRow> rows = index.Find(q.entry / 2, TextPage(q.entry % 2), q.sentence, work);
      for (const SentenceRow& row : rows) {
        ++rowsSeen;
        rightRussian += IsTranslationOf(AnsiToUnicode(row.russian), 2 * row.monster + int(row.page), row.sentence);
      }
      if (q.source.isEmpty()) {
        ++unrelated;
        noRow += rows.isEmpty();
        if (!rows.isEmpty()) misses.append(QStringLiteral("unrelated got %1").arg(rows[0].english));
        continue;
      }
      ++related;
      qsizetype at = rows.size();
      for (qsizetype k = 0; k < rows.size(); ++k)
        if (WithoutNumbers(rows[k].english) == WithoutNumbers(q.source)) {
          at = k;
          break;
        }
      first += at == 0;
      inThree += at < 3;
      if (at != 0) misses.append(QStringLiteral("%1 at %2: %3").arg(QLatin1String(q.kind)).arg(at).arg(q.source));
    }
    const double precision = double(first) / related, three = double(inThree) / related;
    const double quiet = double(noRow) / unrelated, aligned = double(rightRussian) / rowsSeen;
    qInfo("sentence set: %d queries, first right %.3f, in first three %.3f; %d unrelated, no row %.3f; "
          "%d rows, Russian sentence right %.3f",
          related, precision, three, unrelated, quiet, rowsSeen, aligned);
    for (const QString& m : misses.mid(0, 12)) qInfo("  %s", qPrintable(m));
    QVERIFY(related >= 100 && unrelated >= 40);
    QVERIFY(precision >= 0.9);
    QVERIFY(three >= 0.95);
    QVERIFY(quiet >= 0.95);
    QVERIFY(aligned >= 0.99);
  }

  // The aligner on the sample's own pairs: every sentence of every
  // description given a sure translation, and the right one.
  void sampleAlignments() {
    const std::vector<QString> texts = SampleTexts();
    const TextMemory translation = FakeTranslation(texts);
    int sentences = 0, sure = 0, wrong = 0;
    for (int e = 0; e < EntryCount; ++e) {
      const QString russian = AnsiToUnicode(translation.russian[size_t(e / 2)][size_t(e % 2)]);
      const TextAlignment alignment = AlignTexts(texts[size_t(e)], russian);
      for (int k = 0; k < alignment.original.size(); ++k) {
        ++sentences;
        const std::optional<SentenceSpan> span = alignment.TranslationOf(k);
        if (!span) continue;
        ++sure;
        wrong += !IsTranslationOf(russian.mid(span->start, span->length), e, k);
      }
    }
    qInfo("sample alignments: %d sentences, sure %.3f, wrong %d", sentences, double(sure) / sentences, wrong);
    QCOMPARE(wrong, 0);
    QVERIFY(double(sure) / sentences >= 0.95);
  }
};

QTEST_GUILESS_MAIN(SimilarSentencesTest)
#include "similar_sentences_test.moc"
