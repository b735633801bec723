/*
 * Tests the text marks on a sample game written to a temporary folder and read once into the
 * catalogue that every test opens its own shown window over. Each test puts text into a pane, then
 * checks the marks in one of two ways: it grabs the viewport and counts pixels of a mark's colour
 * under chosen characters, or it reads the format ranges of the block layouts. Context menus are
 * asked of TextMarks at the centre of a character range, and their items are found by text and
 * triggered; the pane's text is then compared before and after an undo. Tests that need the
 * dictionary start loading it, wait up to 30 seconds for Engine(), and skip the test when the
 * engine is off.
 */
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "spell/spell_engine.h"
#include "spell/word_list.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/pane_highlighter.h"
#include "ui/text_marks.h"

namespace {

// The rectangle the characters [from, to) of memo's first block take on screen.
QRect TextRect(QPlainTextEdit* memo, int from, int to) {
  // Both ends are taken as cursor rectangles. The box runs from the left edge of the cursor at
  // from to the left edge of the cursor at to, and from the top of from's cursor to three pixels
  // below its bottom, so a wave drawn under the glyphs falls inside it. Only from's line is used,
  // so both positions must lie on one line.
  QTextCursor cursor(memo->document());
  cursor.setPosition(from);
  const QRect a = memo->cursorRect(cursor);
  cursor.setPosition(to);
  const QRect b = memo->cursorRect(cursor);
  return QRect(QPoint(a.left(), a.top()), QPoint(b.left(), a.bottom() + 3));
}

// The wave is drawn smoothed, so its pixels are the red laid over the
// pane's colour at some strength: red well above both other parts. The
// orange ground is exact.
bool Matches(const QColor& pixel, const QColor& colour) {
  // A pixel of (230, 90, 90) counts as wave, 140 above its strongest other part. A grey (120, 120,
  // 120) gives 0 and does not count.
  if (colour == MisspeltMark) return pixel.red() - qMax(pixel.green(), pixel.blue()) >= 100;
  return pixel == colour;
}

// QRect edges are inclusive, so both loops run to bottom() and right(). The rectangle is clipped
// to the image first, so a range scrolled out of the viewport counts 0, the same as a range
// without the mark.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour) {
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Matches(QColor(image.pixel(x, y)), colour)) ++n;
  return n;
}

// Returns the first action whose text matches exactly, or null. The tests that check an item is
// absent rely on the null.
QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// TextRect reaches three pixels below the cursor, so its centre is raised two pixels to keep the
// point on the characters themselves.
QPoint CentreOf(QPlainTextEdit* memo, int from, int to) { return TextRect(memo, from, to).center() - QPoint(0, 2); }

}  // namespace

class TextMarksTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("text_marks_test")};
  RecordingMessages messages_;
  GameCatalogue catalogue_;

 private Q_SLOTS:
  // Test mode is set before anything asks QStandardPaths for a path, so those paths point at test
  // locations. The personal list is removed so that a word added in an earlier run does not
  // already count as correct.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PersonalWordListPath());
    QVERIFY(gameDir_.isValid());
    QString error;
    QVERIFY2(WriteSampleGame(gameDir_.path(), &error), qPrintable(error));
    catalogue_ = ReadGameCatalogue(gameDir_.path());
    // Every test builds its window from this catalogue, so it must be read in full here.
    QCOMPARE(catalogue_.outcome, GameCatalogue::Outcome::Read);
  }
  void cleanupTestCase() { QFile::remove(PersonalWordListPath()); }

  // A misspelt word gets its red wave and a guillemet its orange ground,
  // each under its own characters and nowhere else.
  void rendersBothMarks() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    form.Marks()->StartLoading();
    // Engine() stays null until loading ends. IsOn() then tells whether a Russian dictionary was
    // found.
    QTRY_VERIFY_WITH_TIMEOUT(form.Marks()->Engine(), 30000);
    if (!form.Marks()->Engine()->IsOn()) QSKIP("no Russian dictionary on this system");
    // Edit mode makes the Russian pane writable, as the marks are checked while editing.
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    const QString text = QStringLiteral("Кот «ёж» чудовеще и дом");
    memo->setPlainText(text);
    // Lets the deferred marking and the repaint run before the viewport is grabbed.
    QCoreApplication::processEvents();
    const QImage image = memo->viewport()->grab().toImage();
    const int guillemet = int(text.indexOf(u'«'));
    const int misspelt = int(text.indexOf(QStringLiteral("чудовеще")));
    // The wave is a thin line, so it needs fewer pixels (more than 5) than the orange ground under
    // a guillemet (more than 10).
    QVERIFY(CountColour(image, TextRect(memo, guillemet, guillemet + 1), UnheldMark) > 10);
    QVERIFY(CountColour(image, TextRect(memo, misspelt, misspelt + 8), MisspeltMark) > 5);
    // "Кот" is spelt right and plain in the file's characters, so it has neither mark.
    QCOMPARE(CountColour(image, TextRect(memo, 0, 3), UnheldMark), 0);
    QCOMPARE(CountColour(image, TextRect(memo, 0, 3), MisspeltMark), 0);
    // The misspelt word is made only of characters the file holds, so it has no orange.
    QCOMPARE(CountColour(image, TextRect(memo, misspelt, misspelt + 8), UnheldMark), 0);
    const int home = int(text.indexOf(QStringLiteral("дом")));
    QCOMPARE(CountColour(image, TextRect(memo, home, home + 3), MisspeltMark), 0);

    // Spelling off takes the wave away and leaves the orange.
    form.Marks()->SpellingItem->trigger();
    QVERIFY(!form.Marks()->SpellingShown());
    QCoreApplication::processEvents();
    const QImage off = memo->viewport()->grab().toImage();
    QCOMPARE(CountColour(off, TextRect(memo, misspelt, misspelt + 8), MisspeltMark), 0);
    QVERIFY(CountColour(off, TextRect(memo, guillemet, guillemet + 1), UnheldMark) > 10);
    form.Marks()->SpellingItem->trigger();
    QVERIFY(form.Marks()->SpellingShown());
    form.Btn_CancelClick();
  }

  // A Latin letter inside a Russian word has a ground of its own; the rest
  // of the word and a word of one alphabet have none.
  void mixedScriptLetterMark() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    const QString text = QStringLiteral("Cтарый кот и old cat");  // a Latin C
    memo->setPlainText(text);
    QCoreApplication::processEvents();
    const QImage image = memo->viewport()->grab().toImage();
    // The Latin C at position 0 is the only letter with the mixed-script ground.
    QVERIFY(CountColour(image, TextRect(memo, 0, 1), MixedScriptMark) > 10);
    // The Latin letter's ground may reach a pixel column into the next
    // letter, where its glyph's width is not a whole pixel.
    QCOMPARE(CountColour(image, TextRect(memo, 1, 6).adjusted(1, 0, 0, 0), MixedScriptMark), 0);
    // From position 7 on, "кот и old cat" has words of one alphabet each, so none of it is marked.
    QCOMPARE(CountColour(image, TextRect(memo, 7, int(text.size())), MixedScriptMark), 0);
    // A Latin letter is one the file can hold, so it gets no orange ground.
    QCOMPARE(CountColour(image, TextRect(memo, 0, 1), UnheldMark), 0);
    form.Btn_CancelClick();
  }

  void spellingMenu() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    form.Marks()->StartLoading();
    QTRY_VERIFY_WITH_TIMEOUT(form.Marks()->Engine(), 30000);
    if (!form.Marks()->Engine()->IsOn()) QSKIP("no Russian dictionary on this system");
    // The spelling switch is bound to F7 and sits in the Edit menu.
    QCOMPARE(form.Marks()->SpellingItem->shortcut(), QKeySequence(Qt::Key_F7));
    QVERIFY(form.Menu_Edit->actions().contains(form.Marks()->SpellingItem));
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    const QString text = QStringLiteral("Это чудовеще, и ещё зубохвостик.");
    memo->setPlainText(text);
    const int at = int(text.indexOf(QStringLiteral("чудовеще")));
    std::unique_ptr<QMenu> menu(form.Marks()->ContextMenu(memo, CentreOf(memo, at, at + 8)));
    QAction* right = ActionNamed(menu.get(), QStringLiteral("чудовище"));
    QVERIFY(right);
    // Items before "Пропустить" are taken to be the suggestions, so their count must not exceed
    // MaxSuggestions.
    int suggestions = 0;
    for (QAction* a : menu->actions()) {
      if (a->text() == QStringLiteral("Пропустить")) break;
      ++suggestions;
    }
    QVERIFY(suggestions <= SpellEngine::MaxSuggestions);
    right->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Это чудовище, и ещё зубохвостик."));
    // One undo restores the whole original, so taking a suggestion is a single edit step.
    memo->undo();
    QCOMPARE(memo->toPlainText(), text);

    // Skipped for the session; added to the user's list on disk.
    const int odd = int(text.indexOf(QStringLiteral("зубохвостик")));
    // The point lies within the first five letters of "зубохвостик", enough to hit the word.
    menu.reset(form.Marks()->ContextMenu(memo, CentreOf(memo, odd, odd + 5)));
    QVERIFY(ActionNamed(menu.get(), QStringLiteral("Пропустить")));
    ActionNamed(menu.get(), QStringLiteral("Добавить в словарь"))->trigger();
    // Adding a word both makes it correct in the engine and puts it in the personal list.
    QVERIFY(form.Marks()->Engine()->IsCorrect(QStringLiteral("зубохвостик")));
    QVERIFY(form.Marks()->Engine()->PersonalWords().contains(QStringLiteral("зубохвостик")));
    // "Пропустить" makes the word correct for the session. A new menu on it then has no
    // "Пропустить", since the word is no longer misspelt.
    menu.reset(form.Marks()->ContextMenu(memo, CentreOf(memo, at, at + 8)));
    ActionNamed(menu.get(), QStringLiteral("Пропустить"))->trigger();
    QVERIFY(form.Marks()->Engine()->IsCorrect(QStringLiteral("чудовеще")));
    menu.reset(form.Marks()->ContextMenu(memo, CentreOf(memo, at, at + 8)));
    QVERIFY(!ActionNamed(menu.get(), QStringLiteral("Пропустить")));
    form.Btn_CancelClick();
  }

  // Replacing a character, or all of them, is one undo step each; the
  // accepted texts' count shows in the status panel.
  void replacingAndCounting() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    const QString text = QStringLiteral("Он «ёж» — и…\nвторая «строка»");
    memo->setPlainText(text);
    const int dash = int(text.indexOf(u'—'));
    std::unique_ptr<QMenu> menu(form.Marks()->ContextMenu(memo, CentreOf(memo, dash, dash + 1)));
    // The menu on the dash offers to replace that one character with a hyphen.
    QAction* one = ActionNamed(menu.get(), QStringLiteral("Заменить на -"));
    QVERIFY(one);
    one->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Он «ёж» - и…\nвторая «строка»"));
    // Position 0 is "О", a character the file holds, so it gets no single replacement. It still
    // gets "replace all".
    menu.reset(form.Marks()->ContextMenu(memo, CentreOf(memo, 0, 1)));
    QVERIFY(!ActionNamed(menu.get(), QStringLiteral("Заменить на -")));
    ActionNamed(menu.get(), QStringLiteral("Заменить все такие знаки"))->trigger();
    // Replacing all turns each guillemet into a straight quote and the ellipsis into three dots,
    // across both lines.
    QCOMPARE(memo->toPlainText(), QStringLiteral("Он \"ёж\" - и...\nвторая \"строка\""));
    memo->undo();
    // The undo goes back only to the text after the dash was replaced, so replacing all is one
    // step of its own.
    QCOMPARE(memo->toPlainText(), QStringLiteral("Он «ёж» - и…\nвторая «строка»"));

    form.Btn_OKClick();
    // After OK, the count is 5 characters: two guillemets around "ёж", the ellipsis, and two
    // around "строка".
    QTRY_COMPARE(form.Label_Notice->toolTip(), QStringLiteral("Знаков не для файла: 5"));
    // Nothing to count on another monster.
    form.SelectMonster(2);
    form.MakeRowCurrent(2);
    QTRY_COMPARE(form.Label_Notice->toolTip(), QString());
    // View mode: the menu offers nothing that changes the text.
    form.MakeRowCurrent(1);
    menu.reset(form.Marks()->ContextMenu(memo, CentreOf(memo, 3, 4)));
    QVERIFY(!ActionNamed(menu.get(), QStringLiteral("Заменить все такие знаки"))->isEnabled());
  }

  void glossaryInEnglishPane() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    // The names come from record 5 in the file's code page, converted to Unicode.
    const QString name = AnsiToUnicode(w.work.Record(5).Name_Eng);
    const QString russian = AnsiToUnicode(w.work.Record(5).Name_Rus);
    QPlainTextEdit* english = form.Memo_Eng_Male;
    const QString text = QStringLiteral("It hunts the ") + name.toLower() + QStringLiteral(" at night.");
    english->setPlainText(text);
    // 13 is the length of "It hunts the ", the offset where the name starts.
    const int at = 13;
    // The names are marked from the window's first paint on.
    const auto dotted = [&] {
      for (const QTextLayout::FormatRange& r : english->document()->firstBlock().layout()->formats())
        if (r.start == at && r.length == name.size() && r.format.underlineStyle() == QTextCharFormat::DotLine)
          return true;
      return false;
    };
    QTRY_VERIFY(dotted());

    const QString insert = QStringLiteral("Вставить «%1»").arg(russian);
    std::unique_ptr<QMenu> menu(form.Marks()->ContextMenu(english, CentreOf(english, at, at + 1)));
    QVERIFY(!ActionNamed(menu.get(), insert)->isEnabled());  // view mode
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    memo->setPlainText(QStringLiteral("Охотится на  ночью."));
    QTextCursor cursor = memo->textCursor();
    // Position 12 falls between the two spaces after "на", which is where the name goes.
    cursor.setPosition(12);
    memo->setTextCursor(cursor);
    menu.reset(form.Marks()->ContextMenu(english, CentreOf(english, at, at + 1)));
    // The Russian name is inserted at the Russian pane's cursor, not into the English pane.
    ActionNamed(menu.get(), insert)->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Охотится на ") + russian + QStringLiteral(" ночью."));
    memo->undo();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Охотится на  ночью."));

    // With the dictionary, the name's case forms too.
    form.Marks()->StartLoading();
    QTRY_VERIFY_WITH_TIMEOUT(form.Marks()->Engine(), 30000);
    if (form.Marks()->Engine()->IsOn()) {
      menu.reset(form.Marks()->ContextMenu(english, CentreOf(english, at, at + 1)));
      auto* forms = menu->findChild<QMenu*>(QStringLiteral("CaseForms"));
      QVERIFY(forms);
      QVERIFY(forms->isEnabled());
      QStringList offered;
      for (const QAction* a : forms->actions()) offered << a->text();
      // The submenu offers all but the first of the engine's case forms, in the engine's order.
      const QStringList expected = form.Marks()->Engine()->CaseForms(russian).mid(1);
      QVERIFY(expected.size() >= 4);
      QCOMPARE(offered, expected);
      forms->actions().first()->trigger();
      // The earlier undo restored the gap, so the first form offered lands at the same cursor.
      QCOMPARE(memo->toPlainText(), QStringLiteral("Охотится на ") + expected.first() + QStringLiteral(" ночью."));
    }
    form.Btn_CancelClick();
  }

  // A long text shown in the panes has the marks of the blocks out of view
  // (the whole hidden page) come after the event loop has run; every one of
  // them comes, and keys typed meanwhile land as typed.
  void longPaneMarkedLater() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    AnsiString text;
    // Lines of about 32 characters are added until the text reaches 4000, giving well over 100
    // blocks, each with guillemets.
    for (int line = 0; text.size() < 4000; ++line)
      text += UnicodeToAnsi(QStringLiteral("Строка %1 «длинного» описания.\r\n").arg(line));
    TranslationTexts texts;
    texts.Set(1, text, text);
    w.work.Load(texts);
    form.SelectMonster(2);
    form.MakeRowCurrent(2);
    QPlainTextEdit* male = form.Memo_Rus_Male;
    QPlainTextEdit* female = form.Memo_Rus_Female;
    const int blocks = male->document()->blockCount();
    QVERIFY(blocks > 100);
    // Each block's guillemets carry the orange ground.
    const auto marked = [](const QTextBlock& block) {
      const int at = int(block.text().indexOf(u'«'));
      // A block without a guillemet, such as the empty one after the final line break, counts as
      // marked.
      if (at < 0) return true;
      for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (r.start <= at && at < r.start + r.length && r.format.background().color() == UnheldMark) return true;
      return false;
    };
    const auto allMarked = [&](QPlainTextEdit* memo) {
      for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next())
        if (!marked(b)) return false;
      return true;
    };
    // Those in view at once, the rest not yet.
    QVERIFY(marked(male->document()->firstBlock()));
    // The last block is that empty one, so the block before it is the first one checked that is
    // out of view.
    QVERIFY(!marked(male->document()->lastBlock().previous()));
    QVERIFY(!marked(female->document()->firstBlock()));

    form.Btn_EditClick();
    male->moveCursor(QTextCursor::Start);
    const QString typed = QStringLiteral("жук ");
    // Events are processed after each key, so deferred marking runs between keystrokes. The later
    // checks show that no key was lost and no line was split.
    for (const QChar ch : typed) {
      Type(male, QString(ch));
      QCoreApplication::processEvents();
    }
    QTRY_VERIFY(allMarked(male));
    QTRY_VERIFY(allMarked(female));
    QVERIFY(male->toPlainText().startsWith(typed + QStringLiteral("Строка 0 «")));
    QCOMPARE(male->document()->blockCount(), blocks);
    // The page turned to shows its marks from its first paint.
    form.Btn_CancelClick();
    // Moving to monster 3 and back refills the panes, which leaves the hidden female pane unmarked
    // again.
    form.SelectMonster(3);
    form.MakeRowCurrent(3);
    form.SelectMonster(2);
    form.MakeRowCurrent(2);
    QVERIFY(!marked(female->document()->firstBlock()));
    form.SetMalePageActive(false);
    (void)female->viewport()->grab();
    QVERIFY(marked(female->document()->firstBlock()));
  }

  void copyrightMarks() {
    ShownWindow w(catalogue_);
    TForm_Main& form = w.form;
    form.Edit_Copyright->setText(QStringLiteral("Перевод «Кельвы»"));
    const QImage image = form.Edit_Copyright->grab().toImage();
    QVERIFY(CountColour(image, image.rect(), UnheldMark) > 20);
    form.Edit_Copyright->setText(QStringLiteral("Перевод Кельвы"));
    const QImage plain = form.Edit_Copyright->grab().toImage();
    QCOMPARE(CountColour(plain, plain.rect(), UnheldMark), 0);
  }
};

QTEST_MAIN(TextMarksTest)
#include "text_marks_test.moc"
