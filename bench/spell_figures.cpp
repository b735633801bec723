/*
 * Times spell checking over a generated Russian pane, typing into the marked editor pane, and the
 * editor's start-up with and without a dictionary, each against a floor. RussianText builds the
 * pane that Spelling and MarkTyping use. LongestKey times single keys for MarkTyping. Sibling
 * finds the probe program beside the bench, which SpellStartup runs as a child under three
 * environments.
 */
#include <QApplication>
#include "bench/bench_work.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "data/monster_table.h"
#include "spell/spell_engine.h"
#include "spell/text_words.h"
#include "ui/Unit_main.h"
#include "ui/text_marks.h"

namespace bench {

namespace {

constexpr int MaximalPane = 8191;

// A text of MaximalPane characters of real Russian words, picked at random
// (seeded) from the dictionary's own word list, with commas and full stops
// here and there; every eleventh word misspelt by a doubled letter, and
// "«" "»" around every seventh when quotes is set.
QString RussianText(const QString& dicPath, bool quotes, bool paragraphs = false) {
  QFile dic(dicPath);
  if (!dic.open(QIODevice::ReadOnly)) return {};
  QStringList words;
  // Each dictionary line keeps only the part before any '/'.
  const QStringList lines = QString::fromUtf8(dic.readAll()).split(u'\n');
  for (const QString& line : lines) {
    const QString word = line.section(u'/', 0, 0).trimmed();
    // Words of 3 to 12 characters whose first letter lies in U+0430..U+044F, Cyrillic lower а to
    // я, so ё-initial and capitalised entries are dropped.
    if (word.size() >= 3 && word.size() <= 12 && word.front().isLower() && word.front().unicode() >= 0x0430 &&
        word.front().unicode() <= 0x044F)
      words += word;
  }
  // An unreadable dictionary or one with no word passing the filter gives an empty text.
  if (words.isEmpty()) return {};
  // A fixed seed gives every run the same words and misspellings, so figures from different runs
  // compare.
  QRandomGenerator random(2024);
  QString text;
  for (int n = 0; text.size() < MaximalPane; ++n) {
    QString word = words[random.bounded(int(words.size()))];
    // Doubles the second letter: "кот" becomes "коот"; size is at least 3, so position 2 exists.
    if (n % 11 == 5) word.insert(2, word[1]);
    if (quotes && n % 7 == 3) word = u'«' + word + u'»';
    // The full stop wins over the comma: n = 64 gives 64 % 13 = 12, so ". " although 64 % 5 = 4.
    text += word + (n % 13 == 12 ? QStringLiteral(". ") : n % 5 == 4 ? QStringLiteral(", ") : QStringLiteral(" "));
    if (paragraphs && n % 100 == 99) text += u'\n';
  }
  // The loop overshoots by up to one word and separator, so the cut may fall inside a word.
  text.truncate(MaximalPane);
  return text;
}

// The longest time one key of word takes, from its press to its paint, in
// memo with text in it and the cursor in the middle.
double LongestKey(QPlainTextEdit* memo, const QString& text, const QString& word) {
  memo->setPlainText(text);
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(int(text.size() / 2));
  memo->setTextCursor(cursor);
  memo->setFocus();
  // Lets setPlainText's layout and paint finish before any key is timed.
  QCoreApplication::processEvents();
  double longest = 0;
  for (QChar ch : word) {
    const double t = TimeMicros([&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(memo, &press);
      QApplication::sendEvent(memo, &release);
      QCoreApplication::processEvents();
      // A synchronous repaint puts the paint inside the timed span.
      memo->viewport()->repaint();
    });
    longest = std::max(longest, t);
  }
  return longest;
}

QString Sibling(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

}  // namespace

void Spelling(const FigureContext& c) {
  SpellEngine engine;
  if (!engine.LoadDictionary()) {
    std::printf("spelling: skipped, %s\n", qUtf8Printable(engine.Problem()));
    return;
  }
  // Words are encoded once here, outside the timing, so the floor's PlainCheck times only the
  // checking.
  const QString text = RussianText(engine.DictionaryPath(), false);
  std::vector<std::string> encoded;
  for (const WordSpan& w : CheckedWords(text)) {
    std::string e;
    engine.Encode(text.mid(w.start, w.length), e);
    encoded.push_back(e);
  }
  int wrong = 0;
  // The third function forgets the engine's results, so each timed pass is a first check.
  const auto [m, f] = MeasurePair(
      c.quick ? 3 : 41,
      [&] {
        // Reset per pass so the printed count is one pass's misspellings.
        wrong = 0;
        for (const WordSpan& w : CheckedWords(text)) wrong += engine.IsCorrect(text.mid(w.start, w.length)) ? 0 : 1;
      },
      [&] { engine.PlainCheck(encoded); }, [&] { engine.ForgetResults(); });
  std::printf("# spelling: %zu words in %lld characters, %d misspelt\n", encoded.size(), qlonglong(text.size()),
              wrong);
  PrintTimeRatio("spelling: a maximal pane, first check", m, f);
  // No forgetting here, so the results left by earlier passes are reused.
  const auto [cached, f2] = MeasurePair(
      c.quick ? 3 : 41,
      [&] {
        for (const WordSpan& w : CheckedWords(text)) engine.IsCorrect(text.mid(w.start, w.length));
      },
      [&] { engine.PlainCheck(encoded); });
  PrintTimeRatio("spelling: the same pane checked again", cached, f2);
  std::fflush(stdout);
}

void MarkTyping(const FigureContext& c) {
  ClearTranslations(BenchWork());
  TForm_Main window(BenchWork());
  window.show();
  if (!WaitExposed(window)) {
    std::printf("marktyping: the window did not show\n");
    return;
  }
  window.Marks()->StartLoading();
  while (!window.Marks()->Engine()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!window.Marks()->Engine()->IsOn()) {
    std::printf("marktyping: skipped, no dictionary\n");
    return;
  }
  window.Btn_EditClick();
  const QString text = RussianText(window.Marks()->Engine()->DictionaryPath(), true);
  // A misspelt word in «» quotes, so typing it brings both kinds of mark.
  const QString word = QStringLiteral(" «чудовеще»");
  // The floor: a pane of the same size and text with no marks at all.
  QPlainTextEdit plain;
  // Same font, wrapping and size as the marked pane, so both lay out the same lines.
  plain.setFont(window.Memo_Rus_Male->font());
  plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  plain.resize(window.Memo_Rus_Male->size());
  plain.show();
  WaitExposed(plain);
  const int runs = c.quick ? 1 : 15;
  for (bool paragraphs : {false, true}) {
    const QString pane = paragraphs ? RussianText(window.Marks()->Engine()->DictionaryPath(), true, true) : text;
    std::vector<double> marked, bare;
    for (int i = 0; i < runs; ++i) {
      // A new word each run, so that its spelling is not in the cache.
      const QString typed = word + QString::number(i + (paragraphs ? 100 : 0));
      marked.push_back(LongestKey(window.Memo_Rus_Male, pane, typed));
      bare.push_back(LongestKey(&plain, pane, typed));
    }
    const char* name = paragraphs ? "marktyping: longest key, maximal pane in paragraphs of 100 words, both marks on"
                                  : "marktyping: longest key, maximal pane in one paragraph, both marks on";
    PrintTimeRatio(name, Median(marked), Median(bare));
    // Microseconds to milliseconds: 15400 becomes 15.4 ms.
    std::printf("marktyping: the longest key of all runs%s: %.1f ms (goal: under 16 ms)\n",
                paragraphs ? " (paragraphs)" : "", Max(marked) / 1000);
  }
  window.Btn_CancelClick();
  std::fflush(stdout);
}

void SpellStartup(const FigureContext& c) {
  const int runs = c.quick ? 1 : 15;
  const QString data = QDir(c.gameDir).filePath(QStringLiteral("user-data"));
  // The offscreen platform, with user data taken from the game folder's user-data.
  const QStringList base{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("XDG_DATA_HOME=") + data};
  // No dictionary where none is looked for.
  const QStringList without = base + QStringList{QStringLiteral("XDG_DATA_DIRS=") + data, QStringLiteral("DICPATH=")};
  const QStringList ready = base + QStringList{QStringLiteral("KMD_BENCH_SPELL=1")};
  std::vector<double> off, on, loaded;
  for (int i = 0; i < runs; ++i) {
    // The three environments run in turn in each round, so drift over the run falls on all three
    // alike.
    for (auto [env, into] : {std::pair{&without, &off}, std::pair{&base, &on}, std::pair{&ready, &loaded}}) {
      const ChildResult r = RunChild(Sibling("kmd_bench_editor"), {}, c.gameDir, *env);
      const double elapsed = OutputValue(r.output, "elapsed-us");
      // A failed probe, or one with no positive elapsed-us, ends the figure before anything else
      // is printed.
      if (!r.ok || elapsed <= 0) {
        std::printf("spell start-up: a probe failed\n");
        return;
      }
      into->push_back(elapsed);
    }
  }
  PrintTimeRatio("spell start-up: first paint with the dictionary (loaded after it)", Median(on), Median(off));
  PrintTimeRatio("spell start-up: the dictionary in use", Median(loaded), Median(off));
  // Differences of medians: on 300000 µs and off 250000 µs print 50.0 ms.
  std::printf("spell start-up: first paint adds %.1f ms, the dictionary in use %.1f ms later than that\n",
              (Median(on) - Median(off)) / 1000, (Median(loaded) - Median(on)) / 1000);
  std::fflush(stdout);
}

}  // namespace bench
