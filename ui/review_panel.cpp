/*
 * Builds the read-only review dock and the modal note dialog. The dock holds a plain-text state
 * label and a note memo. Show fills both from the ReviewBook for one monster and page. The dock
 * calls Show once when built, then again whenever the book reports a change to its own monster or
 * to all of them. AskReviewNote edits a copy of a note and returns it only when accepted; it
 * counts characters and refuses text over ReviewNoteLimit.
 */
#include "ui/review_panel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "data/review_book.h"

// book_ is held by reference, so the book must outlive the panel.
ReviewPanel::ReviewPanel(const ReviewBook& book, QWidget* parent) : QDockWidget(parent), book_(book) {
  setObjectName(QStringLiteral("Panel_Review"));
  setWindowTitle(QStringLiteral("Проверка и заметка"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  Label_ReviewState = new QLabel(body);
  Label_ReviewState->setObjectName(QStringLiteral("Label_ReviewState"));
  // Plain text, so a state name or page word is never read as rich text.
  Label_ReviewState->setTextFormat(Qt::PlainText);
  layout->addWidget(Label_ReviewState);
  auto* noteLabel = new QLabel(QStringLiteral("Заметка (Ctrl+Shift+N):"), body);
  layout->addWidget(noteLabel);
  Memo_ReviewNote = new QPlainTextEdit(body);
  Memo_ReviewNote->setObjectName(QStringLiteral("Memo_ReviewNote"));
  Memo_ReviewNote->setAccessibleName(QStringLiteral("Заметка к монстру"));
  // The memo is display only; a note changes only through AskReviewNote and the book.
  Memo_ReviewNote->setReadOnly(true);
  layout->addWidget(Memo_ReviewNote, 1);
  setWidget(body);
  // Changes to other monsters are ignored; AllMonsters or the shown index re-reads the stored
  // index_ and female_, not the signal's index.
  connect(&book, &ReviewBook::changed, this, [this](int index) {
    if (index == ReviewBook::AllMonsters || index == index_) Show(index_, female_);
  });
  // Fills the label before any monster has been reported, so the panel never starts blank.
  Show(0, false);
}

void ReviewPanel::Show(int index, bool female) {
  // Clamps out-of-range indexes: -1 becomes 0 and MonsterCount becomes MonsterCount - 1.
  index_ = qBound(0, index, MonsterCount - 1);
  female_ = female;
  const ReviewState state = book_.State(index_, female_);
  const QString page = female_ ? QStringLiteral("самка") : QStringLiteral("самец");
  Label_ReviewState->setText(state == ReviewState::None
                                 ? QStringLiteral("%1: нет русского текста").arg(page)
                                 : QStringLiteral("%1: %2").arg(page, ReviewStateName(state)));
  // setPlainText resets the cursor and scroll, so the memo is replaced only when the note really
  // differs, e.g. not when just the state changed.
  if (Memo_ReviewNote->toPlainText() != book_.Note(index_)) Memo_ReviewNote->setPlainText(book_.Note(index_));
}

// The dialog lives on the stack and its widgets are its children, so all are freed on return. The
// memo is read after exec while it still exists.
std::optional<QString> AskReviewNote(QWidget* parent, const QString& name, const QString& note) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ReviewNoteDialog"));
  dialog.setWindowTitle(QStringLiteral("Заметка: %1").arg(name));
  auto* layout = new QVBoxLayout(&dialog);
  auto* memo = new QPlainTextEdit(&dialog);
  memo->setObjectName(QStringLiteral("Memo_Note"));
  memo->setAccessibleName(QStringLiteral("Заметка"));
  memo->setPlainText(note);
  // The cursor starts at the end, so typing adds to the existing note.
  memo->moveCursor(QTextCursor::End);
  layout->addWidget(memo);
  auto* limit = new QLabel(&dialog);
  layout->addWidget(limit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  layout->addWidget(buttons);
  // QString::size counts UTF-16 units. With a limit of N, N units keep OK enabled and N+1 disable
  // it.
  const auto count = [memo, limit, buttons] {
    const int size = int(memo->toPlainText().size());
    limit->setText(QStringLiteral("%1 из %2 символов; Ctrl+Enter - сохранить").arg(size).arg(ReviewNoteLimit));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(size <= ReviewNoteLimit);
  };
  // Run once before showing, so a starting note already over the limit opens with OK disabled.
  count();
  QObject::connect(memo, &QPlainTextEdit::textChanged, &dialog, count);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Both the main Return key and the keypad Enter key, each with Ctrl.
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
    QObject::connect(new QShortcut(key, &dialog), &QShortcut::activated, &dialog, [&dialog, buttons] {
      // The shortcut obeys the same limit as the OK button, so an over-long note cannot be taken
      // by keyboard.
      if (buttons->button(QDialogButtonBox::Ok)->isEnabled()) dialog.accept();
    });
  dialog.resize(420, 240);
  memo->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return memo->toPlainText();
}
