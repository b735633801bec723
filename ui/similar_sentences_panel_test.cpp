// The similar sentences of the similar-texts panel: they follow the cursor
// of the English pane, and Alt+1..3 put a row's Russian sentence at the
// cursor of the Russian pane, one undo step, only while editing.

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "sentences/sentence_split.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tests/support/work_texts.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/sentence_list.h"
#include "ui/similar_panel.h"

namespace {

// Sample monster 26's male text is a near-copy of monster 6's
// (tools/sample_game.cpp).
constexpr int Copy = 26;
constexpr int Origin = 6;

// Monster 6's male text translated sentence by sentence, each Russian
// sentence as long as its English and naming its place.
QStringList OriginRussian() {
  QStringList out;
  int k = 0;
  for (const QString& s : SentenceTexts(SampleDescription(Origin, true))) {
    QString r = QStringLiteral("Предложение %1 ").arg(k++);
    while (r.size() < s.size() - 1) r += QStringLiteral("да");
    out.append(r.trimmed() + QLatin1Char('.'));
  }
  return out;
}

}  // namespace

class SimilarSentencesPanelTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("similar_sentences_panel_test")};
  GameCatalogue catalogue_;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    catalogue_ = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(catalogue_.outcome, GameCatalogue::Outcome::Read);
  }

  void rowsFollowTheEnglishCursorAndAltKeysInsertTheirSentence() {
    TemporarySettings::HidePanels();
    NamedWork work(catalogue_);
    SetTexts(work, Origin, UnicodeToAnsi(OriginRussian().join(QLatin1Char(' '))), AnsiString());
    ShownWindow shown(work);
    TForm_Main& form = shown.form;
    form.MakeRowCurrent(Copy + 1);
    form.findChild<QAction*>(QStringLiteral("MenuItem_Similar"))->trigger();
    SimilarPanel* panel = form.Similar();
    QVERIFY(QTest::qWaitFor([panel] { return panel->Sentences() && panel->Sentences()->IsReady() && !panel->Sentences()->Rows().isEmpty(); }));
    SentenceList* sentences = panel->Sentences();
    QCOMPARE(sentences->List()->objectName(), QStringLiteral("List_SimilarSentences"));

    // No cursor in the English pane yet: every sentence's rows, in order.
    QCOMPARE(sentences->Sentence(), -1);
    const QStringList english = SentenceTexts(SampleDescription(Copy, true));
    QCOMPARE(sentences->Rows().size(), english.size());
    QVERIFY(sentences->List()->item(1)->text().contains(QStringLiteral("к предложению 2")));

    // The cursor in the third sentence: its rows alone.
    form.Memo_Eng_Male->setFocus();
    QTextCursor cursor = form.Memo_Eng_Male->textCursor();
    const QString shownEnglish = form.Memo_Eng_Male->toPlainText();
    cursor.setPosition(int(shownEnglish.indexOf(english[2]) + 3));
    form.Memo_Eng_Male->setTextCursor(cursor);
    QTRY_COMPARE(sentences->Sentence(), 2);
    QCOMPARE(sentences->Rows().size(), 1);
    const SentenceRow& row = sentences->Rows().front();
    QCOMPARE(row.monster, Origin);
    const QStringList originEnglish = SentenceTexts(SampleDescription(Origin, true));
    const QString russian = OriginRussian()[originEnglish.indexOf(row.english)];
    QCOMPARE(AnsiToUnicode(row.russian), russian);
    QVERIFY2(sentences->List()->item(0)->text().startsWith(QStringLiteral("Alt+1 · %1 ").arg(Origin + 1)),
             qPrintable(sentences->List()->item(0)->text()));

    // View mode: Alt+1 does nothing.
    QTest::keyClick(form.Memo_Eng_Male, Qt::Key_1, Qt::AltModifier);
    QVERIFY(!form.IsEditMode());
    QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());

    // Editing: at the cursor, a word of its own; one undo step; nothing accepted.
    form.Btn_EditClick();
    form.Memo_Rus_Male->setPlainText(QStringLiteral("Начало.Конец."));
    QTextCursor rus = form.Memo_Rus_Male->textCursor();
    rus.setPosition(7);
    form.Memo_Rus_Male->setTextCursor(rus);
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(AnsiToUnicode(form.PaneText(Pane::RusMale)), QStringLiteral("Начало. %1 Конец.").arg(russian));
    QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Male);
    QVERIFY(work.Record(Copy).Text_Rus_Male.isEmpty());
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(AnsiToUnicode(form.PaneText(Pane::RusMale)), QStringLiteral("Начало.Конец."));
    // No second row: Alt+2 leaves the pane as it is.
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(AnsiToUnicode(form.PaneText(Pane::RusMale)), QStringLiteral("Начало.Конец."));
    // Enter on the row inserts it too.
    sentences->List()->setFocus();
    sentences->List()->setCurrentRow(0);
    QTest::keyClick(sentences->List(), Qt::Key_Return);
    QVERIFY(AnsiToUnicode(form.PaneText(Pane::RusMale)).contains(russian));
    form.Btn_CancelClick();
  }
};

QTEST_MAIN(SimilarSentencesPanelTest)
#include "similar_sentences_panel_test.moc"
