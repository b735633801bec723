#include <QRandomGenerator>
#include <QTest>

#include "file/translation_file.h"
#include "platform/code_page.h"
#include "similar/lcs_length.h"
#include "similar/similar_texts.h"
#include "similar/text_tokens.h"
#include "similar/word_diff.h"
#include "tools/sample_game.h"

namespace {

PageTexts SampleEnglish() {
  PageTexts english;
  for (int i = 0; i < MonsterCount; ++i)
    for (int page = 0; page < 2; ++page) english[size_t(i)][size_t(page)] = UnicodeToAnsi(SampleDescription(i, page == 0));
  return english;
}

// Every description translated, each Russian text naming its place.
TextMemory AllTranslated(const QString& source = QString()) {
  TextMemory memory{source, {}};
  for (int i = 0; i < MonsterCount; ++i)
    for (int page = 0; page < 2; ++page)
      memory.russian[size_t(i)][size_t(page)] = QByteArray::number(i) + (page ? " f " : " m ") + source.toLatin1();
  return memory;
}

QString Current(const QList<DiffToken>& diff) {
  QString text;
  for (const DiffToken& t : diff) text += t.text;
  return text;
}
QString Match(const QList<DiffToken>& diff) {
  QString text;
  for (const DiffToken& t : diff) text += t.matchText;
  return text;
}

// The words of a diff of one kind, trimmed, space-separated.
QString WordsOf(const QList<DiffToken>& diff, DiffToken::Kind kind) {
  QStringList words;
  for (const DiffToken& t : diff)
    if (t.kind == kind) words.append((kind == DiffToken::Kind::Removed ? t.matchText : t.text).trimmed());
  return words.join(QLatin1Char(' '));
}

}  // namespace

class SimilarTextsTest : public QObject {
  Q_OBJECT

  PageTexts english_ = SampleEnglish();
  SimilarTexts index_{english_};

 private Q_SLOTS:
  void tokensFoldCaseAndPunctuationAndRebuildTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("plain") << QStringLiteral("The goblin sleeps.") << QStringList{"the", "goblin", "sleeps"};
    QTest::newRow("case and punctuation") << QStringLiteral("GOBLIN, goblin's; Goblins!")
                                          << QStringList{"goblin", "goblins", "goblins"};
    QTest::newRow("before the first word") << QStringLiteral("  \"It\" bites")
                                           << QStringList{"", "it", "bites"};
    QTest::newRow("numbers") << QStringLiteral("carries 12 stones, 3.5 tons") << QStringList{"carries", "12", "stones", "35", "tons"};
    QTest::newRow("lines") << QStringLiteral("One.\r\n\r\nTwo") << QStringList{"one", "two"};
    QTest::newRow("no word") << QStringLiteral("... !") << QStringList{""};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("Cyrillic") << QStringLiteral("Ёж и ЁЖ") << QStringList{"ёж", "и", "ёж"};
  }
  void tokensFoldCaseAndPunctuationAndRebuildTheText() {
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QStringList got;
    QString rebuilt;
    qsizetype at = 0;
    for (const TextToken& t : TextTokens(text)) {
      got.append(t.key);
      QCOMPARE(t.start, at);
      rebuilt += text.mid(t.start, t.length);
      at += t.length;
    }
    QCOMPARE(got, keys);
    QCOMPARE(rebuilt, text);
    const QList<TextToken> tokens = TextTokens(QStringLiteral("at 7 paces"));
    QVERIFY(!tokens[0].number && tokens[1].number && !tokens[2].number);
  }

  // What the translator must change: from the match's English to the current.
  void diffSaysWhatToChangeInTheMatch() {
    const QList<DiffToken> diff = WordDiff(QStringLiteral("The storm goblin carries 5 stones."),
                                           QStringLiteral("The ash goblin carries 4 stones and logs."));
    QCOMPARE(WordsOf(diff, DiffToken::Kind::Inserted), QStringLiteral("storm 5"));
    QCOMPARE(WordsOf(diff, DiffToken::Kind::Removed), QStringLiteral("ash 4 and logs."));
    for (const DiffToken& t : diff) QCOMPARE(t.number, t.text.contains(QLatin1Char('5')) || t.matchText.contains(QLatin1Char('4')));
    // Where a word was replaced, what goes out comes first.
    QCOMPARE(diff[1].kind, DiffToken::Kind::Removed);
    QCOMPARE(diff[2].kind, DiffToken::Kind::Inserted);
    // Case and punctuation are the same word, shown as each text has it.
    const QList<DiffToken> same = WordDiff(QStringLiteral("It bites!"), QStringLiteral("it bites."));
    QCOMPARE(same.size(), 2);
    QCOMPARE(same[1].kind, DiffToken::Kind::Same);
    QCOMPARE(same[1].text, QStringLiteral("bites!"));
    QCOMPARE(same[1].matchText, QStringLiteral("bites."));
    QVERIFY(WordDiff(QString(), QString()).isEmpty());
    QCOMPARE(Current(WordDiff(QStringLiteral("a b"), QString())), QStringLiteral("a b"));
    QCOMPARE(Match(WordDiff(QString(), QStringLiteral("a b"))), QStringLiteral("a b"));
  }

  // Over random texts (few words, so that much is shared; any case, any
  // punctuation and spacing), the diff rebuilds both texts exactly and its
  // common words are a longest common subsequence.
  void diffRebuildsBothTextsExactly() {
    QRandomGenerator random(2317);
    const QStringList words = {"he", "She", "HER", "his", "goblin", "12", "7", "ёж", "the", "a", "stone"};
    const QStringList gaps = {" ", ", ", ".\r\n", "  ", "\n\n", "; ", "!", "-", "'"};
    const auto randomText = [&] {
      QString text;
      if (random.bounded(4) == 0) text += gaps[random.bounded(gaps.size())];
      const int n = random.bounded(random.bounded(3) == 0 ? 200 : 40);
      for (int k = 0; k < n; ++k) text += words[random.bounded(words.size())] + gaps[random.bounded(gaps.size())];
      return text;
    };
    for (int round = 0; round < 500; ++round) {
      const QString a = randomText();
      const QString b = random.bounded(3) == 0 ? a : randomText();
      int same = -1;
      for (const DiffMethod method : {DiffMethod::EditScript, DiffMethod::BitVector, DiffMethod::Fastest}) {
      const QList<DiffToken> diff = WordDiff(a, b, method);
      QCOMPARE(Current(diff), a);
      QCOMPARE(Match(diff), b);
      // Each way finds a longest common subsequence: as many words in common.
      const int before = same;
      same = 0;
      for (const DiffToken& t : diff) {
        QVERIFY(t.kind == DiffToken::Kind::Same ? !t.text.isEmpty() && !t.matchText.isEmpty()
                                                : t.text.isEmpty() != t.matchText.isEmpty());
        same += t.kind == DiffToken::Kind::Same && std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isLetterOrNumber(); });
      }
      QVERIFY(before < 0 || before == same);
      }
      // The scoring's own LCS length agrees with dtl's.
      QHash<QString, int> ids;
      const auto wordIds = [&](const QString& text) {
        std::vector<int> out;
        for (const TextToken& t : TextTokens(text))
          if (!t.key.isEmpty()) out.push_back(ids.contains(t.key) ? ids[t.key] : ids.insert(t.key, int(ids.size())).value());
        return out;
      };
      const std::vector<int> wa = wordIds(a), wb = wordIds(b);
      QCOMPARE(LcsQuery(wa, int(ids.size())).Length(wb), same);
      QCOMPARE(LcsQuery(wb, int(ids.size())).Length(wa), same);
      // Asked for at least some length: exact when reached, below it when not.
      // (Near the true length most of all, where the band and the bound of
      // what is left decide.)
      for (const int needed : {random.bounded(int(wa.size()) + 2), same - 1, same, same + 1, same + 2}) {
        const int atLeast = LcsQuery(wa, int(ids.size())).Length(wb, needed);
        QVERIFY(same >= needed ? atLeast == same : atLeast < needed);
      }
    }
  }

  // Long sequences (many blocks, so that carries cross the groups of
  // blocks stepped at once; alike ones, where they run far) against the
  // plain table of the longest common subsequence.
  void lengthOfLongSequencesIsThePlainTables() {
    QRandomGenerator random(2333);
    const auto plain = [](const std::vector<int>& a, const std::vector<int>& b) {
      std::vector<int> row(b.size() + 1, 0), next(b.size() + 1, 0);
      for (int x : a) {
        for (size_t j = 0; j < b.size(); ++j)
          next[j + 1] = x == b[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
        std::swap(row, next);
      }
      return row.back();
    };
    for (int round = 0; round < 40; ++round) {
      const int alphabet = 2 + random.bounded(round % 2 == 0 ? 6 : 60);
      std::vector<int> a(size_t(1 + random.bounded(round < 4 ? 4096 : 1600)));
      for (int& x : a) x = random.bounded(alphabet);
      std::vector<int> b = a;
      // Alike: a few words changed, put in or left out; else unlike.
      if (round % 3 == 0) {
        for (int k = random.bounded(8); k > 0 && !b.empty(); --k) b.erase(b.begin() + random.bounded(int(b.size())));
        for (int k = random.bounded(8); k > 0; --k) b.insert(b.begin() + random.bounded(int(b.size()) + 1), random.bounded(alphabet));
      } else if (round % 3 == 1) {
        b.resize(size_t(1 + random.bounded(1600)));
        for (int& x : b) x = random.bounded(alphabet);
      }
      const int expected = plain(a, b);
      const LcsQuery query(a, alphabet);
      QCOMPARE(query.Length(b), expected);
      for (const int needed : {expected - 1, expected, expected + 1, int(a.size() * 6 / 10)}) {
        const int atLeast = query.Length(b, needed);
        QVERIFY2(expected >= needed ? atLeast == expected : atLeast < needed, qPrintable(QString::number(round)));
        // Interleaved with another pass (a itself, of its own length), the same.
        const LcsQuery::Pass passes[] = {{&b, needed}, {&a, needed / 2}};
        int lengths[2] = {};
        query.Lengths(passes, lengths);
        QCOMPARE(lengths[0], atLeast);
        QCOMPARE(lengths[1], int(a.size()));
      }
      const std::vector<std::pair<int, int>> pairs = query.Alignment(b);
      QCOMPARE(int(pairs.size()), expected);
      for (size_t k = 0; k < pairs.size(); ++k) {
        QCOMPARE(a[size_t(pairs[k].first)], b[size_t(pairs[k].second)]);
        QVERIFY(k == 0 || (pairs[k].first > pairs[k - 1].first && pairs[k].second > pairs[k - 1].second));
      }
    }
  }

  void otherPageIsAlwaysListedAndOnlyTranslatedTextsAre() {
    // Monster 1's texts are not alike (female not a pronoun swap): the other
    // page comes all the same, and nothing without a Russian text comes.
    TextMemory work{QString(), {}};
    work.russian[1][1] = "самка";
    const QList<SimilarRow> rows = index_.Find(1, TextPage::Male, work);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].monster, 1);
    QCOMPARE(rows[0].page, TextPage::Female);
    QVERIFY(rows[0].score < MatchThreshold);
    QCOMPARE(rows[0].russian, AnsiString("самка"));
    QCOMPARE(Current(rows[0].diff), SampleDescription(1, true));
    QCOMPARE(Match(rows[0].diff), SampleDescription(1, false));
    // Its own text is no match in the work.
    work.russian[1][0] = "самец";
    QCOMPARE(index_.Find(1, TextPage::Male, work).size(), 1);
    QVERIFY(index_.Find(-1, TextPage::Male, work).isEmpty());
    QVERIFY(index_.Find(MonsterCount, TextPage::Male, work).isEmpty());
  }

  void atMostTenBestFirstWithTheOtherPageKept() {
    // Twelve descriptions the same words as the query, the other page not
    // alike at all: ten rows, the other page among them.
    PageTexts english;
    for (int i = 0; i < 12; ++i) english[size_t(i)][0] = "The grey beast sleeps by day and hunts by night.";
    english[0][1] = "Nothing of the kind.";
    english[20][0] = "The grey beast sleeps by day and hunts at dawn.";
    const SimilarTexts index(english);
    const QList<SimilarRow> rows = index.Find(0, TextPage::Male, AllTranslated());
    QCOMPARE(rows.size(), MatchLimit);
    QCOMPARE(rows[0].percent, 100);
    QCOMPARE(rows[0].monster, 1);
    QCOMPARE(rows.last().monster, 0);
    QCOMPARE(rows.last().page, TextPage::Female);
    for (qsizetype k = 1; k + 1 < rows.size(); ++k) QVERIFY(rows[k - 1].score >= rows[k].score);
    // Equal scores go by monster.
    QCOMPARE(rows[8].monster, 9);
  }

  void memoriesAddTheirRowsOnceEach() {
    PageTexts english;
    english[0][0] = "The grey beast carries 5 stones.";
    english[1][0] = "The grey beast carries 6 stones.";
    english[2][0] = "Something else entirely, of no use.";
    const SimilarTexts index(english);
    TextMemory work{QString(), {}};
    work.russian[1][0] = "Несёт шесть камней.";
    TextMemory old{QStringLiteral("old.dat"), {}};
    old.russian[0][0] = "Несёт пять камней.";    // the same English: a full match
    old.russian[1][0] = "Несёт шесть камней.";   // as in the work: no second row
    old.russian[2][0] = "Другое.";
    const QList<SimilarRow> rows = index.Find(0, TextPage::Male, work, {old});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].source, QStringLiteral("old.dat"));
    QCOMPARE(rows[0].monster, 0);
    QCOMPARE(rows[0].percent, 100);
    QVERIFY(!rows[0].numbersDiffer);
    QCOMPARE(rows[1].source, QString());
    QCOMPARE(rows[1].monster, 1);
    QCOMPARE(rows[1].percent, 83);  // 5 of 6 words
    QVERIFY(rows[1].numbersDiffer);
    QCOMPARE(WordsOf(rows[1].diff, DiffToken::Kind::Inserted), QStringLiteral("5"));
    QCOMPARE(WordsOf(rows[1].diff, DiffToken::Kind::Removed), QStringLiteral("6"));
  }

  // Over long texts that share sentences in every measure (scores on both
  // sides of the threshold, more than ten alike, work enough for the lookup
  // to take two threads), the lookup lists what scoring every description
  // in full and ranking them all lists.
  void lookupListsWhatScoringEveryTextLists() {
    QRandomGenerator random(2329);
    const QStringList words = {"the", "grey", "beast", "sleeps", "by", "day", "and", "hunts", "at", "night",
                               "it", "she", "he", "stone", "river", "old", "cave", "fire", "of", "a"};
    QStringList sentences;
    for (int s = 0; s < 40; ++s) {
      QString sentence;
      for (int k = 5 + random.bounded(10); k > 0; --k) sentence += words[random.bounded(words.size())] + QLatin1Char(' ');
      sentences.append(sentence.trimmed() + QStringLiteral(". "));
    }
    // Each text: one of four sequences of sentences, each sentence kept or
    // replaced by chance, the chance its own.
    constexpr int Texts = 120;
    std::vector<std::vector<int>> bases(4);
    for (std::vector<int>& base : bases)
      for (int k = 40 + random.bounded(100); k > 0; --k) base.push_back(random.bounded(sentences.size()));
    PageTexts english;
    for (int e = 0; e < Texts; ++e) {
      const double replaced = random.bounded(0.6);
      QString text;
      for (int s : bases[size_t(e % 4)]) text += sentences[random.generateDouble() < replaced ? random.bounded(sentences.size()) : s];
      english[size_t(e / 2)][size_t(e % 2)] = UnicodeToAnsi(text.left(DescriptionLimit));
    }
    const SimilarTexts index(english);
    const TextMemory work = AllTranslated();
    for (int q = 0; q < Texts; q += 2 + q % 3) {
      const TextPage page = TextPage(q % 2);
      std::vector<std::pair<double, int>> expected;  // (score, entry)
      for (int e = 0; e < 2 * MonsterCount; ++e) {
        if (e == q) continue;
        const double score = index.Score(q / 2, page, e / 2, TextPage(e % 2));
        if (score >= MatchThreshold || e == (q ^ 1)) expected.emplace_back(score, e);
      }
      // Ranked with the other page GenderMargin lower; rows RelativeCut
      // below the best left out, but the other page.
      const auto key = [&](const std::pair<double, int>& x) { return x.first - (x.second == (q ^ 1) ? GenderMargin : 0.0); };
      double best = 0;
      for (const auto& x : expected) best = std::max(best, x.first);
      std::erase_if(expected, [&](const auto& x) { return x.first < best - RelativeCut && x.second != (q ^ 1); });
      std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        if (key(a) != key(b)) return key(a) > key(b);
        if ((a.second == (q ^ 1)) != (b.second == (q ^ 1))) return a.second == (q ^ 1);
        return a.second < b.second;
      });
      if (expected.size() > size_t(MatchLimit)) {
        const auto other = std::find_if(expected.begin(), expected.end(), [&](const auto& x) { return x.second == (q ^ 1); });
        if (other - expected.begin() >= MatchLimit) expected[size_t(MatchLimit - 1)] = *other;
        expected.resize(size_t(MatchLimit));
      }
      const QList<SimilarRow> rows = index.Find(q / 2, page, work);
      QCOMPARE(size_t(rows.size()), expected.size());
      for (qsizetype k = 0; k < rows.size(); ++k) {
        QCOMPARE(2 * rows[k].monster + int(rows[k].page), expected[size_t(k)].second);
        QCOMPARE(rows[k].score, expected[size_t(k)].first);
      }
    }
  }

  // The labelled set: every sample description made from another (near
  // copies, shared sentences, pronoun swaps) must find it, and descriptions
  // made from nothing must find nothing but their own other page.
  void labelledSampleSet() {
    const TextMemory work = AllTranslated();
    int queries = 0, firstRight = 0, inFive = 0, unrelated = 0, unrelatedRight = 0;
    QStringList misses;
    for (int i = 0; i < MonsterCount; ++i) {
      for (const bool male : {true, false}) {
        const SampleOrigin origin = SampleTextOrigin(i, male);
        const TextPage page = male ? TextPage::Male : TextPage::Female;
        const QList<SimilarRow> rows = index_.Find(i, page, work);
        if (origin.relation == SampleRelation::None) {
          // Made from nothing, and nothing made from it but maybe its other page.
          const bool source = (male && (SampleTextOrigin(i, false).relation != SampleRelation::None ||
                                        (i + 20 < MonsterCount && SampleTextOrigin(i + 20, true).relation != SampleRelation::None)));
          if (source || !male || i % 4 != 1) continue;
          ++unrelated;
          ++queries;
          const bool right = std::all_of(rows.begin(), rows.end(), [&](const SimilarRow& r) { return r.monster == i; });
          unrelatedRight += right;
          firstRight += right;
          inFive += right;
          if (!right) misses.append(QStringLiteral("unrelated %1 got %2 (%3%)").arg(i).arg(rows[0].monster).arg(rows[0].percent));
          continue;
        }
        ++queries;
        const auto isOrigin = [&](const SimilarRow& r) {
          return r.monster == origin.monster && (r.page == TextPage::Male) == origin.male;
        };
        const qsizetype at = std::find_if(rows.begin(), rows.end(), isOrigin) - rows.begin();
        firstRight += at == 0;
        inFive += at < 5;
        if (at != 0)
          misses.append(QStringLiteral("%1 %2 relation %3: origin at %4").arg(i).arg(male ? "m" : "f").arg(int(origin.relation)).arg(at));
      }
    }
    const double precision = double(firstRight) / queries, five = double(inFive) / queries;
    qInfo("labelled set: %d queries (%d unrelated), first match right %.3f, right in first five %.3f", queries,
          unrelated, precision, five);
    for (const QString& m : misses.mid(0, 20)) qInfo("  %s", qPrintable(m));
    QVERIFY(queries >= 50 && unrelated >= 10);
    QVERIFY(precision >= 0.9);
    QVERIFY(five >= 0.95);
  }
};

QTEST_GUILESS_MAIN(SimilarTextsTest)
#include "similar_texts_test.moc"
