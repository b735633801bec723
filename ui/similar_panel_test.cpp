// The panel of similar texts in the main window: what it lists for the
// current page, and the keys, Enter and double click that take a match into
// the Russian pane as one undo step, only while editing.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "tests/support/contrast.h"
#include "tests/support/shown_window.h"
#include "tests/support/work_texts.h"
#include "tests/support/temporary_settings.h"
#include "tests/support/translation_bytes.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"
#include "ui/similar_panel.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

// The first sample description made from another as relation.
std::pair<int, SampleOrigin> FirstOf(SampleRelation relation, bool male) {
  for (int i = 0; i < MonsterCount; ++i) {
    const SampleOrigin origin = SampleTextOrigin(i, male);
    if (origin.relation == relation && i != FixedMonster && origin.monster != FixedMonster) return {i, origin};
  }
  return {-1, {}};
}

AnsiString Ansi(const QString& text) { return UnicodeToAnsi(text); }

}  // namespace

class SimilarPanelTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("similar_panel_test")};
  int copy_ = -1;        // a near-copy of origin_'s male text
  int origin_ = -1;
  int swapped_ = -1;     // its female text is its male one with other pronouns
  const AnsiString originRus_ = Ansi(QStringLiteral("Перевод образца."));
  const AnsiString swappedRus_ = Ansi(QStringLiteral("Самец бродит ночью."));

  // The window with the panel shown and filled for row.
  SimilarPanel* ShowPanel(TForm_Main& form, int row) {
    form.MakeRowCurrent(row);
    SimilarPanel* panel = form.Similar();
    if (!panel->isVisible()) form.findChild<QAction*>(QStringLiteral("MenuItem_Similar"))->trigger();
    if (!QTest::qWaitFor([panel] { return panel->IsReady() && panel->List()->count() > 0; })) return nullptr;
    return panel;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
    const auto [copy, origin] = FirstOf(SampleRelation::NearCopy, true);
    QVERIFY(copy >= 0);
    copy_ = copy;
    origin_ = origin.monster;
    swapped_ = FirstOf(SampleRelation::PronounSwap, false).first;
    QVERIFY(swapped_ >= 0 && swapped_ != origin_ && swapped_ != copy_);
  }
  void init() {
    TemporarySettings::HidePanels();
    FreshWork();
    TranslationTexts texts;
    texts.Set(origin_, originRus_, AnsiString());
    texts.Set(swapped_, swappedRus_, AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    QSettings().clear();
  }

  void listsTheOriginFirstAndIsRemembered() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    QVERIFY(!form.Similar()->isVisible());  // hidden until asked for
    SimilarPanel* panel = ShowPanel(form, copy_ + 1);
    QVERIFY(panel);
    QCOMPARE(panel->List()->objectName(), QStringLiteral("List_Similar"));
    QVERIFY(!panel->Rows().isEmpty() && panel->Rows().size() <= MatchLimit);
    const SimilarRow& best = panel->Rows().front();
    QCOMPARE(best.monster, origin_);
    QCOMPARE(best.page, TextPage::Male);
    QCOMPARE(best.russian, originRus_);
    const QString shownText = panel->List()->item(0)->text();
    QVERIFY2(shownText.startsWith(QStringLiteral("Ctrl+1 · %1 %2 · Male · %3 %")
                                      .arg(origin_ + 1)
                                      .arg(AnsiToUnicode(TheWork().Monsters[size_t(origin_)].Name_Eng))
                                      .arg(best.percent)),
             qPrintable(shownText));
    QVERIFY(shownText.endsWith(AnsiToUnicode(originRus_)));
    // The name and one more word differ: each marked both ways.
    int inserted = 0, removed = 0;
    for (const DiffToken& token : best.diff) {
      inserted += token.kind == DiffToken::Kind::Inserted;
      removed += token.kind == DiffToken::Kind::Removed;
    }
    QVERIFY(inserted >= 2 && removed >= 2);
    // Each marked word is drawn on a ground of its own, readable on any
    // palette: at least 4.5:1 between its letters and that ground.
    QTextDocument drawn;
    drawn.setHtml(panel->List()->item(0)->data(Qt::UserRole + 1).toString());
    int struck = 0;
    for (QTextBlock block = drawn.begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.fontStrikeOut() && format.background().style() == Qt::NoBrush) continue;
        struck += format.fontStrikeOut();
        QVERIFY2(format.background().style() != Qt::NoBrush, qPrintable(it.fragment().text()));
        const double ratio = Contrast(format.foreground().color(), format.background().color());
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(it.fragment().text()).arg(ratio)));
      }
    QVERIFY(struck >= 2);

    QVERIFY(form.findChild<QAction*>(QStringLiteral("MenuItem_Similar"))->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("panels/similar")).toBool(), true);

    // An accepted text elsewhere fills the list again; a page without
    // matches says so.
    QSignalSpy filled(panel, &SimilarPanel::filled);
    TranslationTexts texts;
    texts.Set(origin_, Ansi(QStringLiteral("Другой перевод.")), AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    QTRY_COMPARE(filled.size(), 1);
    QCOMPARE(panel->Rows().front().russian, Ansi(QStringLiteral("Другой перевод.")));
    texts.Set(origin_, AnsiString(), AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    QTRY_COMPARE(filled.size(), 2);
    QVERIFY(panel->Rows().isEmpty());
    QCOMPARE(panel->List()->count(), 1);
    QCOMPARE(panel->List()->item(0)->flags(), Qt::NoItemFlags);

    // Ctrl+Shift+S hides it, and that is remembered.
    form.Grid->setFocus();
    QTest::keyClick(form.Grid, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!panel->isVisible());
    QCOMPARE(QSettings().value(QStringLiteral("panels/similar")).toBool(), false);
  }

  // Ctrl+1 in each mode and page, the undo step, and a key with no match.
  void keysTakeAMatchOnlyWhileEditing() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    QVERIFY(ShowPanel(form, copy_ + 1));

    form.Grid->setFocus();
    QTest::keyClick(form.Grid, Qt::Key_1, Qt::ControlModifier);  // view mode: nothing
    QVERIFY(!form.IsEditMode());
    QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());

    form.Btn_EditClick();
    Type(form.Memo_Rus_Male, QStringLiteral("набрано"));
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(form.PaneText(Pane::RusMale), originRus_);
    QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Male);
    QVERIFY(TheWork().Monsters[size_t(copy_)].Text_Rus_Male.isEmpty());  // nothing accepted yet
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.PaneText(Pane::RusMale), Ansi(QStringLiteral("набрано")));  // one step back
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(form.PaneText(Pane::RusMale), originRus_);
    const qsizetype rows = form.Similar()->Rows().size();
    if (rows < 3) {  // no third match: the pane stays as it is
      QTest::keyClick(form.Memo_Rus_Male, Qt::Key_3, Qt::ControlModifier);
      QCOMPARE(form.PaneText(Pane::RusMale), originRus_);
    }
    form.Btn_OKClick();
    QCOMPARE(TheWork().Monsters[size_t(copy_)].Text_Rus_Male, originRus_);
  }

  void femalePageTakesTheMaleText() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    QVERIFY(ShowPanel(form, swapped_ + 1));
    form.Btn_EditClick();
    form.Pages->setCurrentWidget(form.Tab_Female);
    // The same monster's other page is listed first: it is the same text
    // but for the pronouns.
    const auto ownMalePageFirst = [&form, this] {
      const QList<SimilarRow>& rows = form.Similar()->Rows();
      return !rows.isEmpty() && rows.front().monster == swapped_ && rows.front().page == TextPage::Male;
    };
    QTRY_VERIFY(ownMalePageFirst());
    form.Memo_Rus_Female->setFocus();
    QTest::keyClick(form.Memo_Rus_Female, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(form.PaneText(Pane::RusFemale), swappedRus_);
    QCOMPARE(form.PaneText(Pane::RusMale), swappedRus_);  // left as it was
    form.Btn_OKClick();
    QCOMPARE(TheWork().Monsters[size_t(swapped_)].Text_Rus_Female, swappedRus_);
  }

  void enterAndDoubleClickTakeTheirRow() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    SimilarPanel* panel = ShowPanel(form, copy_ + 1);
    QVERIFY(panel);
    QListWidget* list = panel->List();
    // View mode: the row is not taken.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!form.IsEditMode());
    QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());

    form.Btn_EditClick();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(form.PaneText(Pane::RusMale), originRus_);
    QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Male);
    QVERIFY(form.IsEditMode());

    form.Memo_Rus_Male->clear();
    const QRect first = list->visualItemRect(list->item(0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(form.PaneText(Pane::RusMale), originRus_);
    QVERIFY(form.IsEditMode());
  }

  void hiddenPanelTakesNothing() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.MakeRowCurrent(copy_ + 1);
    form.Btn_EditClick();
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());
    QVERIFY(!form.Similar()->IsReady());  // never built while hidden
  }

  // Memories attached through the command's dialog: read as values beside
  // the work (which neither changes nor raises an event), their rows named
  // by the file, kept in the settings for the next session, read there
  // only once the panel is shown; a file that cannot be read is reported
  // once a session and skipped; detached through the other dialog.
  void memoriesAreSearchedBesideTheWork() {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.dat"));
    const QString gone = dir.filePath(QStringLiteral("gone.dat"));
    const QString notes = dir.filePath(QStringLiteral("notes.dat"));
    const AnsiString oldRus = Ansi(QStringLiteral("Старый перевод."));
    {
      // The near-copy's own text (a memory lists the description itself)
      // and the origin's text as the work has it (no second row for it).
      QFile file(old);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(Bytes().Header().Str("").Record(copy_, oldRus, "").Record(origin_, originRus_, "").End().data);
      QFile other(notes);
      QVERIFY(other.open(QIODevice::WriteOnly) && other.write("plain words\n") > 0);
    }
    QStringList notices;
    const auto watch = [&notices](TForm_Main& form) {
      form.Similar()->notice = [&notices, &form](const QString& text) {
        notices.append(text);
        form.ShowNotice(text);
      };
    };
    const WorkSnapshot before = TheWork().Snapshot();
    {
      ShownWindow shown(TheWork());
      TForm_Main& form = shown.form;
      watch(form);
      QSignalSpy texts(&TheWork(), &WorkModel::textsChanged), note(&TheWork(), &WorkModel::noteChanged),
          saved(&TheWork(), &WorkModel::savedStateChanged);
      form.MakeRowCurrent(copy_ + 1);
      auto* attach = form.findChild<QAction*>(QStringLiteral("MenuItem_AttachMemory"));
      QVERIFY(attach && attach->isEnabled());
      QCOMPARE(attach->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
      QVERIFY(form.Menu_Edit->actions().contains(attach));
      // The dialog is made on first use; answered as soon as it is up.
      QTimer::singleShot(0, &form, [&form, old] {
        auto* dialog = form.findChild<QFileDialog*>(QStringLiteral("MemoryDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Подключить память"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->nameFilters().join(QLatin1Char(';')).contains(QStringLiteral("(*.po)")));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(old);
        static_cast<QDialog*>(dialog)->accept();
      });
      attach->trigger();
      SimilarPanel* panel = form.Similar();
      QVERIFY(panel->isVisible());  // shown, so that the matches are seen
      QTRY_VERIFY(panel->IsReady() && panel->MemoriesRead() && !panel->Rows().isEmpty() &&
                  panel->Rows().front().source == QStringLiteral("old.dat"));
      const SimilarRow& best = panel->Rows().front();
      QCOMPARE(best.monster, copy_);
      QCOMPARE(best.percent, 100);
      QCOMPARE(best.russian, oldRus);
      QVERIFY(panel->List()->item(0)->text().contains(QStringLiteral(" · old.dat\n")));
      int fromOld = 0;
      for (const SimilarRow& row : panel->Rows()) fromOld += row.source == QStringLiteral("old.dat");
      QCOMPARE(fromOld, 1);  // the origin's row is the work's alone
      QCOMPARE(panel->Rows()[1].monster, origin_);
      QVERIFY(panel->Rows()[1].source.isEmpty());

      // A file that cannot be read: reported once, skipped.
      panel->AddSources({gone, notes});
      QTRY_VERIFY(panel->MemoriesRead() && notices.size() == 2);
      QVERIFY2(notices[0].startsWith(QStringLiteral("Память «gone.dat» не подключена: ")), qPrintable(notices[0]));
      QCOMPARE(notices[1], QStringLiteral("Память «notes.dat» не подключена: Неверный формат файла."));
      QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label_Notice"))->toolTip(), notices[1]);
      panel->AddSources({old});
      form.MakeRowCurrent(origin_ + 1);
      QTRY_VERIFY(panel->Rows().size() > 0 && panel->MemoriesRead());
      QCOMPARE(notices.size(), 2);
      QCOMPARE(panel->Sources(), (QStringList{old, gone, notes}));
      QCOMPARE(QSettings().value(QStringLiteral("similar/memories")).toStringList(), (QStringList{old, gone, notes}));

      QCOMPARE(texts.size(), 0);
      QCOMPARE(note.size(), 0);
      QCOMPARE(saved.size(), 0);
      QCOMPARE(TheWork().Snapshot(), before);
      // Hidden for the next window.
      form.findChild<QAction*>(QStringLiteral("MenuItem_Similar"))->trigger();
    }
    {
      ShownWindow shown(TheWork());
      TForm_Main& form = shown.form;
      watch(form);
      form.MakeRowCurrent(copy_ + 1);
      QTest::qWait(50);
      QCOMPARE(notices.size(), 2);  // nothing read while the panel is hidden
      SimilarPanel* panel = ShowPanel(form, copy_ + 1);
      QVERIFY(panel);
      QTRY_VERIFY(panel->MemoriesRead() && !panel->Rows().isEmpty() &&
                  panel->Rows().front().source == QStringLiteral("old.dat"));
      QTRY_COMPARE(notices.size(), 4);  // a new session reports again

      // Detached in the dialog: its rows go, the settings follow.
      QTimer::singleShot(0, &form, [&form] {
        auto* dialog = form.findChild<QDialog*>(QStringLiteral("MemoriesDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Отключить память"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List_Memories"));
        QCOMPARE(list->count(), 3);
        list->setCurrentRow(0);
        dialog->findChild<QPushButton*>(QStringLiteral("Btn_Detach"))->click();
        QCOMPARE(list->count(), 2);
        dialog->reject();
      });
      form.findChild<QAction*>(QStringLiteral("MenuItem_DetachMemory"))->trigger();
      QTRY_VERIFY(!panel->Rows().isEmpty() && panel->Rows().front().source.isEmpty());
      for (const SimilarRow& row : panel->Rows()) QVERIFY(row.source.isEmpty());
      QCOMPARE(QSettings().value(QStringLiteral("similar/memories")).toStringList(), (QStringList{gone, notes}));
      QCOMPARE(TheWork().Snapshot(), before);
    }
  }
};

QTEST_MAIN(SimilarPanelTest)
#include "similar_panel_test.moc"
