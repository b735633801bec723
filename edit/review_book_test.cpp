// The review marks of the work: states follow the texts by their rule, each
// change is one undoable step, and "unsaved" is the marks against the saved ones.
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "data/work_model.h"
#include "edit/review_book.h"

using S = ReviewState;

class ReviewBookTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    Work().Clear();
    for (int i = 0; i < 4; ++i) Work().SetGameTexts(i, "m" + QByteArray::number(i), "", "he", "she");
  }

  void stateFollowsTheText() {
    QUndoStack history;
    ReviewBook book(Work(), history);
    QCOMPARE(book.State(1, false), S::None);
    book.SetState(1, false, S::Reviewed);  // no text: no state, no step
    QCOMPARE(history.count(), 0);
    Work().Accept(1, "text", "");
    QCOMPARE(book.State(1, false), S::Draft);
    book.SetState(1, false, S::Reviewed);
    QCOMPARE(book.State(1, false), S::Reviewed);
    QCOMPARE(history.undoText(), QStringLiteral("Проверено: m1 (самец)"));
    // A reviewed text changed is a draft again; the reviewed text back, reviewed again.
    Work().Accept(1, "changed", "");
    QCOMPARE(book.State(1, false), S::Draft);
    Work().Accept(1, "text", "");
    QCOMPARE(book.State(1, false), S::Reviewed);
    // Waiting for review survives a change; an emptied text has no state.
    book.SetState(1, false, S::NeedsReview);
    Work().Accept(1, "other", "");
    QCOMPARE(book.State(1, false), S::NeedsReview);
    Work().Accept(1, "", "");
    QCOMPARE(book.State(1, false), S::None);
  }

  void undoAndRedoOfMarks() {
    QUndoStack history;
    ReviewBook book(Work(), history);
    Work().Accept(2, "a", "b");
    book.MarkSaved();
    QSignalSpy changed(&book, &ReviewBook::changed);
    book.SetState(2, true, S::NeedsReview);
    book.SetNote(2, QStringLiteral("Род?\nСпросить."));
    QVERIFY(book.IsModified());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toInt(), 2);
    history.undo();
    QCOMPARE(book.Note(2), QString());
    QCOMPARE(book.State(2, true), S::NeedsReview);
    history.undo();
    QCOMPARE(book.State(2, true), S::Draft);
    QVERIFY(!book.IsModified());
    history.redo();
    history.redo();
    QCOMPARE(book.Note(2), QStringLiteral("Род?\nСпросить."));
    QVERIFY(book.IsModified());
    book.MarkSaved();
    QVERIFY(!book.IsModified());
    book.SetNote(2, QString(ReviewNoteLimit + 1, QLatin1Char('x')));  // over the limit: refused
    QCOMPARE(history.count(), 2);
  }

  void resetAndProgress() {
    QUndoStack history;
    ReviewBook book(Work(), history);
    Work().Accept(0, "a", "b");
    Work().Accept(3, "c", "");
    ReviewMarks marks;
    marks.SetState(0, false, S::Reviewed);
    marks.SetState(0, true, S::NeedsReview);
    marks.SetState(3, true, S::Reviewed);  // no text there: dropped
    marks.notes[3] = QStringLiteral("n");
    book.Reset(marks, true);
    QVERIFY(!book.IsModified());
    QCOMPARE(book.State(3, true), S::None);
    const ReviewProgress p = book.Progress();
    QCOMPARE(p.present, 3);
    QCOMPARE(p.reviewed, 1);
    QCOMPARE(p.needsReview, 1);
  }

  void findNeedingReview() {
    QUndoStack history;
    ReviewBook book(Work(), history);
    for (int i = 0; i < 4; ++i) Work().Accept(i, "a", "b");
    book.SetState(1, true, S::NeedsReview);
    book.SetState(3, false, S::NeedsReview);
    int index = 1;
    bool female = true;
    QVERIFY(book.FindNeedingReview(index, female, true));
    QCOMPARE(index, 3);
    QVERIFY(!female);
    QVERIFY(book.FindNeedingReview(index, female, true));  // round the table
    QCOMPARE(index, 1);
    QVERIFY(female);
    QVERIFY(book.FindNeedingReview(index, female, false));
    QCOMPARE(index, 3);
    history.undo();
    history.undo();
    QVERIFY(!book.FindNeedingReview(index, female, true));
  }
};

QTEST_GUILESS_MAIN(ReviewBookTest)
#include "review_book_test.moc"
