/*
 * Shows a modal list of proposed gender changes for the translator to confirm. The constructor
 * fills one checkable row per change, in the same order as changes_, and prechecks the sure ones.
 * Each row shows the word that was there, in brackets, inside a trimmed piece of its sentence
 * built by Context. Taken reads the check boxes back by row index into changes_. Run wraps
 * construction, exec and Taken, so the caller gets the checked changes only when the dialog is
 * accepted.
 */
#include "ui/gender_review.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The change's word in its sentence, the word in brackets and at most
// Around characters of the sentence on either side of it.
QString Context(const QString& source, const GenderChange& c) {
  // Example: sentence [0, 200) and word at 100 with length 5 give from = max(0, 60) = 60 and to =
  // min(200, 145) = 145. The text is then source 60..100, the bracketed before, and source
  // 105..145, with an ellipsis on each side because both ends were cut.
  constexpr qsizetype Around = 40;
  const qsizetype from = qMax(c.sentence.start, c.word.start - Around);
  const qsizetype to = qMin(c.sentence.End(), c.word.End() + Around);
  QString s = source.mid(from, c.word.start - from) + u'[' + c.before + u']' + source.mid(c.word.End(), to - c.word.End());
  // Whitespace is collapsed before the ellipses are added, so line breaks inside the sentence do
  // not break the row and the marks stay at the very ends.
  s = s.simplified();
  if (from > c.sentence.start) s.prepend(u'…');
  if (to < c.sentence.End()) s.append(u'…');
  return s;
}

}  // namespace

GenderReview::GenderReview(QWidget* parent, const QString& title, const QString& source,
                           const QList<GenderChange>& changes)
    : QDialog(parent), changes_(changes) {
  setObjectName(QStringLiteral("GenderReview"));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(
      QStringLiteral("Изменений: %1. Отмечены верные по правилу, неотмеченные — догадки.").arg(changes.size()), this);
  label->setObjectName(QStringLiteral("Label_GenderCount"));
  layout->addWidget(label);
  List_Changes = new QTreeWidget(this);
  List_Changes->setObjectName(QStringLiteral("List_GenderChanges"));
  List_Changes->setHeaderLabels({QStringLiteral("Было"), QStringLiteral("Стало"), QStringLiteral("Предложение")});
  List_Changes->setRootIsDecorated(false);
  List_Changes->setUniformRowHeights(true);
  // Rows are added in the order of changes, and Taken maps row i back to changes_[i], so the rows
  // must not be sorted or reordered.
  for (const GenderChange& c : changes) {
    auto* item = new QTreeWidgetItem(List_Changes);
    item->setText(0, c.before);
    item->setText(1, c.after);
    item->setText(2, Context(source, c));
    item->setToolTip(2, source.mid(c.sentence.start, c.sentence.length).simplified());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The check box is in column 0, the same column Taken reads.
    item->setCheckState(0, c.sure ? Qt::Checked : Qt::Unchecked);
  }
  List_Changes->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  List_Changes->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  if (List_Changes->topLevelItemCount() > 0) List_Changes->setCurrentItem(List_Changes->topLevelItem(0));
  layout->addWidget(List_Changes);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* take = buttons->addButton(QStringLiteral("Взять"), QDialogButtonBox::AcceptRole);
  take->setObjectName(QStringLiteral("Btn_TakeGender"));
  take->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("Btn_CancelGender"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(640, 360);
}

QList<GenderChange> GenderReview::Taken() const {
  QList<GenderChange> taken;
  // Both counts bound the loop, so a mismatch cannot index past either list; the result keeps the
  // order of changes_.
  for (int i = 0; i < List_Changes->topLevelItemCount() && i < changes_.size(); ++i)
    if (List_Changes->topLevelItem(i)->checkState(0) == Qt::Checked) taken += changes_[i];
  return taken;
}

bool GenderReview::Run(QWidget* parent, const QString& title, const QString& source,
                       const QList<GenderChange>& changes, QList<GenderChange>& taken) {
  GenderReview review(parent, title, source, changes);
  // On rejection, taken is left as the caller passed it.
  if (review.exec() != QDialog::Accepted) return false;
  taken = review.Taken();
  return true;
}
