/*
 * Drives ProposeGenderVersion and TakeGenderVersion over a FakeView whose panes, mode and page the
 * tests set directly. Fill stores all four panes through UnicodeToAnsi, the form the code converts
 * back from.
 */
#include <QTest>

#include "edit/gender_version.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"

// The command over a scripted window: its page and mode, and the pane it
// writes, untouched until the changes are taken.
class GenderVersionTest : public QObject {
  Q_OBJECT

  static void Fill(FakeView& view) {
    view.panes[int(Pane::EngMale)] = UnicodeToAnsi(u"Everybody fears him."_qs);
    view.panes[int(Pane::EngFemale)] = UnicodeToAnsi(u"Everybody fears her."_qs);
    view.panes[int(Pane::RusMale)] = UnicodeToAnsi(u"Все боятся его."_qs);
    view.panes[int(Pane::RusFemale)] = UnicodeToAnsi(u"Старое."_qs);
  }

 private Q_SLOTS:
  void proposesAndTakes() {
    FakeView view;
    Fill(view);
    view.editing = true;
    view.malePage = false;
    // The English pair differs only in him and her, and the test expects exactly one change in the
    // male text.
    const GenderVersion v = ProposeGenderVersion(view, true, nullptr);
    QVERIFY(v.problem.isEmpty());
    QCOMPARE(v.changes.size(), 1);
    // Proposing writes nothing, so the target pane keeps its old text.
    QCOMPARE(view.panes[int(Pane::RusFemale)], UnicodeToAnsi(u"Старое."_qs));
    QVERIFY(TakeGenderVersion(view, v, v.changes));
    QCOMPARE(view.panes[int(Pane::RusFemale)], UnicodeToAnsi(u"Все боятся её."_qs));
    // Taking is expected to leave focus on the target pane.
    QCOMPARE(view.focus, u"RusFemale"_qs);
    // Nothing taken: the male text as it is.
    QVERIFY(TakeGenderVersion(view, v, {}));
    QCOMPARE(view.panes[int(Pane::RusFemale)], view.panes[int(Pane::RusMale)]);
  }

  void refusedOffItsPageOrMode() {
    FakeView view;
    Fill(view);
    // A fresh FakeView is in view mode, so the proposal carries a problem.
    QVERIFY(!ProposeGenderVersion(view, true, nullptr).problem.isEmpty());  // view mode
    view.editing = true;
    view.malePage = true;
    const GenderVersion v = ProposeGenderVersion(view, true, nullptr);
    QCOMPARE(v.problem, u"Женский вариант делается на странице «Женский»"_qs);
    // A proposal carrying a problem is never taken.
    QVERIFY(!TakeGenderVersion(view, v, v.changes));
    const GenderVersion mirror = ProposeGenderVersion(view, false, nullptr);
    QVERIFY(mirror.problem.isEmpty());
    QCOMPARE(mirror.target, Pane::RusMale);
    // Clearing the female pane leaves the mirror command a blank source.
    view.panes[int(Pane::RusFemale)].clear();
    QCOMPARE(ProposeGenderVersion(view, false, nullptr).problem, u"Женский текст пуст"_qs);
  }
};

QTEST_GUILESS_MAIN(GenderVersionTest)
#include "gender_version_test.moc"
