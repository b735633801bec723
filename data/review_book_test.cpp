// The review marks of the work: states follow the texts by their rule, each
// change is one undoable step of the document's history, and "unsaved" is
// the marks against the saved ones.
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <optional>

#include "data/work_model.h"
#include "data/review_book.h"

using S = ReviewState;

class ReviewBookTest : public QObject {
  Q_OBJECT

  std::optional<WorkModel> work_;

 private Q_SLOTS:
  void init() {
    work_.emplace();
    for (int i = 0; i < 4; ++i) work_->SetGameTexts(i, "m" + QByteArray::number(i), "", "he", "she");
  }

  void stateFollowsTheText() {
    QUndoStack& history = work_->History();
    ReviewBook& book = work_->Review();
    QCOMPARE(book.State(1, false), S::None);
    book.SetState(1, false, S::Reviewed);  // no text: no state, no step
    QCOMPARE(history.count(), 0);
    work_->Accept(1, "text", "");
    QCOMPARE(book.State(1, false), S::Draft);
    book.SetState(1, false, S::Reviewed);
    QCOMPARE(book.State(1, false), S::Reviewed);
    QCOMPARE(history.undoText(), QStringLiteral("Проверено: m1 (самец)"));
    // A reviewed text changed is a draft again; the reviewed text back, reviewed again.
    work_->Accept(1, "changed", "");
    QCOMPARE(book.State(1, false), S::Draft);
    work_->Accept(1, "text", "");
    QCOMPARE(book.State(1, false), S::Reviewed);
    // Waiting for review survives a change; an emptied text has no state.
    book.SetState(1, false, S::NeedsReview);
    work_->Accept(1, "other", "");
    QCOMPARE(book.State(1, false), S::NeedsReview);
    work_->Accept(1, "", "");
    QCOMPARE(book.State(1, false), S::None);
  }

  void undoAndRedoOfMarks() {
    QUndoStack& history = work_->History();
    ReviewBook& book = work_->Review();
    work_->Accept(2, "a", "b");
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
    QCOMPARE(history.count(), 3);  // the Accept and the two marks
  }

  // Marks and texts are steps of one history: undo walks back through both
  // in the order they were made, and the document's snapshot holds the
  // marks, so that New clears them and a restore brings them back.
  void oneHistoryWithTheTexts() {
    QUndoStack& history = work_->History();
    ReviewBook& book = work_->Review();
    work_->Accept(1, "text", "");
    book.SetState(1, false, S::Reviewed);
    book.SetState(1, false, S::Draft);  // a draft by hand is no mark
    QCOMPARE(book.All()[1].marks[0], S::None);
    history.undo();
    work_->Accept(1, "changed", "");
    QCOMPARE(book.State(1, false), S::Draft);
    QCOMPARE(history.undoText(), work_->AcceptStepName(1));
    history.undo();  // the text back: reviewed again
    QCOMPARE(book.State(1, false), S::Reviewed);
    history.undo();  // the mark undone
    QCOMPARE(book.State(1, false), S::Draft);
    history.redo();
    book.SetNote(1, QStringLiteral("заметка"));
    const WorkSnapshot snapshot = work_->Snapshot();
    QSignalSpy changed(&book, &ReviewBook::changed);
    work_->Clear();
    QVERIFY(!changed.isEmpty());
    QCOMPARE(book.State(1, false), S::None);
    QVERIFY(book.Note(1).isEmpty());
    work_->Restore(snapshot);
    QCOMPARE(book.State(1, false), S::Reviewed);
    QCOMPARE(book.Note(1), QStringLiteral("заметка"));
    QVERIFY(book.IsModified());
    QCOMPARE(work_->Snapshot(), snapshot);
  }

  void loadAndProgress() {
    ReviewBook& book = work_->Review();
    work_->Accept(0, "a", "b");
    work_->Accept(3, "c", "");
    ReviewMarks marks;
    marks.SetState(0, false, S::Reviewed);
    marks.SetState(0, true, S::NeedsReview);
    marks.SetState(3, true, S::Reviewed);  // no text there: dropped
    marks.notes[3] = QStringLiteral("n");
    book.Load(marks);
    QVERIFY(!book.IsModified());
    QCOMPARE(book.State(3, true), S::None);
    const ReviewProgress p = book.Progress();
    QCOMPARE(p.present, 3);
    QCOMPARE(p.reviewed, 1);
    QCOMPARE(p.needsReview, 1);
  }

  void findNeedingReview() {
    QUndoStack& history = work_->History();
    ReviewBook& book = work_->Review();
    for (int i = 0; i < 4; ++i) work_->Accept(i, "a", "b");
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
