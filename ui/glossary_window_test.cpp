// The translator's glossary in the window: a selection of the English pane
// goes in through its dialog, the term is marked in the English panes and
// its context menu inserts a form of it as one undo step of the Russian
// pane, and the checks panel finds a text that translated it otherwise.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/user_terms.h"
#include "platform/code_page.h"
#include "spell/term_file.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/checks_panel.h"
#include "ui/pane_highlighter.h"
#include "ui/term_dialogs.h"
#include "ui/text_marks.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

// The first monster whose English male text holds word.
int MonsterWith(const QString& word) {
  for (int i = 0; i < MonsterCount; ++i)
    if (AnsiToUnicode(TheWork().Record(i).Text_Eng_Male).contains(word)) return i;
  return -1;
}

// Whether the English pane's text at [start, start + length) has the term's underline.
bool MarkedAsTerm(QPlainTextEdit* memo, int start, int length) {
  const QTextBlock block = memo->document()->findBlock(start);
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::DashUnderline && r.format.underlineColor() == TermMark &&
        r.start <= start - block.position() && r.start + r.length >= start - block.position() + length)
      return true;
  return false;
}

}  // namespace

class GlossaryWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  QTemporaryDir data_;
  TemporarySettings settings_{QStringLiteral("glossary_window_test")};

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(gameDir_.isValid() && data_.isValid());
    QVERIFY(WriteSampleGame(gameDir_.path()));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
  }

  void addMarkInsertAndCheck() {
    TemporarySettings::HidePanels();
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    const QString path = TermFilePath(data_.path(), gameDir_.path());
    form.Terms()->SetPath(path);
    QVERIFY(form.Terms()->Load());

    const int first = MonsterWith(QStringLiteral("Trappers"));
    QVERIFY(first >= 0);
    form.SelectMonster(first + 1);
    const QString english = form.Memo_Eng_Male->toPlainText();
    const int at = int(english.indexOf(QStringLiteral("Trappers")));
    QTextCursor cursor(form.Memo_Eng_Male->document());
    cursor.setPosition(at);
    cursor.setPosition(at + 8, QTextCursor::KeepAnchor);
    form.Memo_Eng_Male->setTextCursor(cursor);

    // The dialog comes with the selection as its English term and the
    // Russian one to type.
    QString offered;
    bool russianFocused = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = dynamic_cast<TermDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      offered = dialog->Edit_English->text();
      russianFocused = dialog->focusWidget() == dialog->Edit_Russian;
      dialog->Edit_Russian->setText(QStringLiteral("Зверобои"));
      dialog->Edit_Note->setText(QStringLiteral("гильдия охотников"));
      dialog->accept();
    });
    form.MenuItem_AddTermClick();
    QCOMPARE(offered, QStringLiteral("Trappers"));
    QVERIFY(russianFocused);
    QCOMPARE(form.Terms()->Entries(),
             (QList<TermEntry>{{QStringLiteral("Trappers"), QStringLiteral("Зверобои"), QStringLiteral("гильдия охотников")}}));
    QList<TermEntry> stored;
    QString error;
    QVERIFY(ReadTermFile(path, stored, error));
    QCOMPARE(stored, form.Terms()->Entries());
    QVERIFY(MarkedAsTerm(form.Memo_Eng_Male, at, 8));

    // In edit mode the term's context menu inserts it in a case form, one
    // undo step of the Russian pane.
    form.Btn_EditClick();
    QVERIFY(form.IsEditMode());
    const QRect place = form.Memo_Eng_Male->cursorRect(cursor);
    std::unique_ptr<QMenu> menu(form.Marks()->ContextMenu(form.Memo_Eng_Male, place.center()));
    QStringList texts;
    for (const QAction* a : menu->actions()) texts << a->text();
    QVERIFY2(texts.contains(QStringLiteral("Вставить «Зверобои»")), qPrintable(texts.join(u'|')));
    auto* guessed = menu->findChild<QMenu*>(QStringLiteral("GuessedForms"));
    QVERIFY(guessed);
    QCOMPARE(guessed->actions().value(0)->text(), QStringLiteral("Зверобоев"));
    form.Memo_Rus_Male->setPlainText(QStringLiteral("Их боятся."));
    form.Memo_Rus_Male->moveCursor(QTextCursor::Start);
    guessed->actions()[0]->trigger();
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("ЗверобоевИх боятся."));
    form.Memo_Rus_Male->undo();
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("Их боятся."));
    form.Memo_Rus_Male->redo();
    form.Btn_OKClick();

    // A text that says the term otherwise is a finding of the checks panel.
    TranslationTexts texts2;
    texts2.Set(first, UnicodeToAnsi(QStringLiteral("Охотники продают его зубы.")), AnsiString());
    TheWork().ApplyTexts(texts2, QStringLiteral("test"));
    form.Checks()->SetDataFolder(data_.path());
    form.MenuItem_ChecksClick();
    form.Checks()->Flush();
    const QList<Finding>& listed = form.Checks()->Listed();
    QVERIFY(std::any_of(listed.begin(), listed.end(), [&](const Finding& f) {
      return f.monster == first && f.check == CheckId::Terms;
    }));
    // Deleting the term takes the finding away.
    QVERIFY(form.Terms()->Remove(QStringLiteral("trapper"), error));
    form.Checks()->Flush();
    QVERIFY(std::none_of(form.Checks()->Listed().begin(), form.Checks()->Listed().end(),
                         [](const Finding& f) { return f.check == CheckId::Terms; }));
    QVERIFY(!MarkedAsTerm(form.Memo_Eng_Male, at, 8));
  }

  // A damaged glossary is said, read as empty and never written over.
  void damagedGlossaryKept() {
    const QString path = data_.filePath(QStringLiteral("damaged.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kmd-terms 1\nno tab here\n");
    file.close();
    UserTerms terms(path);
    QVERIFY(!terms.Load());
    QVERIFY(terms.Problem().startsWith(QStringLiteral("строка 2:")));
    QString error;
    QVERIFY(!terms.Add({QStringLiteral("elf"), QStringLiteral("эльф"), {}}, error));
    QVERIFY(error.contains(QStringLiteral("повреждён")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kmd-terms 1\nno tab here\n"));
  }
};

QTEST_MAIN(GlossaryWindowTest)
#include "glossary_window_test.moc"
