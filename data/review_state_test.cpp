// The review states' rules and names.
#include <QTest>

#include "data/review_state.h"

// Registers ReviewState with QMetaType so it can serve as a QTest data column type.
Q_DECLARE_METATYPE(ReviewState)

class ReviewStateTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void afterTextChange_data() {
    QTest::addColumn<ReviewState>("marked");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<ReviewState>("expected");
    using S = ReviewState;
    QTest::newRow("reviewed, changed") << S::Reviewed << QByteArray("a") << QByteArray("b") << S::Draft;
    // Equal bytes in two separate arrays: SameText falls back to comparing content, so the review
    // is kept.
    QTest::newRow("reviewed, accepted unchanged") << S::Reviewed << QByteArray("a") << QByteArray("a") << S::Reviewed;
    // A mark waiting for review stays through a change of the text.
    QTest::newRow("needs review, changed") << S::NeedsReview << QByteArray("a") << QByteArray("b") << S::NeedsReview;
    QTest::newRow("reviewed, emptied") << S::Reviewed << QByteArray("a") << QByteArray() << S::None;
    QTest::newRow("needs review, emptied") << S::NeedsReview << QByteArray("a") << QByteArray() << S::None;
    // A first text gets no mark; EffectiveState then shows it as Draft.
    QTest::newRow("new text") << S::None << QByteArray() << QByteArray("a") << S::None;
  }
  void afterTextChange() {
    QFETCH(ReviewState, marked);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(ReviewState, expected);
    QCOMPARE(StateAfterTextChange(marked, before, after), expected);
    // A new text shows as a draft.
    QCOMPARE(EffectiveState(StateAfterTextChange(marked, before, after), after),
             after.isEmpty() ? ReviewState::None : expected == ReviewState::None ? ReviewState::Draft : expected);
  }

  void namesRoundTrip() {
    for (ReviewState s : {ReviewState::None, ReviewState::Draft, ReviewState::NeedsReview, ReviewState::Reviewed}) {
      QCOMPARE(ReviewStateFromName(ReviewStateId(s)), std::optional(s));
      // toUpper checks that matching ignores case; None is skipped since its shown name is empty.
      if (s != ReviewState::None) QCOMPARE(ReviewStateFromName(ReviewStateName(s).toUpper()), std::optional(s));
    }
    QCOMPARE(ReviewStateFromName(QStringLiteral("done")), std::nullopt);
    // An empty name finds nothing, since None is found only by "none".
    QCOMPARE(ReviewStateFromName(QString()), std::nullopt);
  }

  void counts() {
    ReviewMarks m;
    m.SetState(1, false, ReviewState::Reviewed);
    m.SetState(2, true, ReviewState::NeedsReview);
    m.SetState(3, false, ReviewState::Reviewed);  // no text: not counted
    const ReviewProgress p = CountReview(m, [](int i, bool female) {
      // Monster 1's male page and both of monster 2's pages have text: one is reviewed, one needs
      // review, and monster 2's unmarked male page is a draft, so 3 are present. Monster 3's mark
      // has no text and counts nowhere.
      return (i == 1 && !female) || (i == 2) ? AnsiString("t") : AnsiString();
    });
    QCOMPARE(p.present, 3);
    QCOMPARE(p.reviewed, 1);
    QCOMPARE(p.needsReview, 1);
  }
};

QTEST_GUILESS_MAIN(ReviewStateTest)
#include "review_state_test.moc"
