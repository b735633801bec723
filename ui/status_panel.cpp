#include "ui/status_panel.h"

#include <QFontMetrics>
#include <QLabel>

#include "edit/progress.h"
#include "ui/anchors.h"
#include "ui/look.h"

namespace {

const QSize DesignSize(325, 25);
// Right of the notice, as the window's margin.
constexpr int Margin = 4;
// Between the mode, the progress and the notice.
constexpr int Gap = 12;

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_Status"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  anchors_ = new AnchorSet(this, DesignSize, [this] { Layout(); });
  ModeLabel = new QLabel(this);
  ModeLabel->setObjectName(QStringLiteral("Label_Status"));
  ModeLabel->setFont(UiBoldFont());
  ModeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  anchors_->Add(ModeLabel, QRect(4, 4, 91, 16), AnchorLeftTop);
  // Placed by Layout, right of the mode.
  for (QLabel** label : {&ProgressLabel, &NoticeLabel}) {
    *label = new QLabel(this);
    (*label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (*label)->setTextFormat(Qt::PlainText);
  }
  ProgressLabel->setObjectName(QStringLiteral("Label_Progress"));
  NoticeLabel->setObjectName(QStringLiteral("Label_Notice"));
  JournalLabel = new QLabel(this);
  JournalLabel->setObjectName(QStringLiteral("Label_Journal"));
  JournalLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  JournalLabel->setTextFormat(Qt::PlainText);
  JournalLabel->setFont(UiBoldFont());
  JournalLabel->hide();
}

void StatusPanel::SetMode(const QString& text) {
  ModeLabel->setText(text);
  const QRect bounds = ModeLabel->geometry();
  anchors_->SetBounds(ModeLabel, QRect(bounds.topLeft(), QSize(ModeLabel->sizeHint().width(), bounds.height())));
  Layout();
}

void StatusPanel::ShowProgress(const Progress& p) {
  QString full = QStringLiteral("Переведено: %1 из %2").arg(p.translated).arg(p.counted);
  QString brief = QStringLiteral("%1/%2").arg(p.translated).arg(p.counted);
  if (p.modified > 0) {
    full += QStringLiteral(", изменено: %1").arg(p.modified);
    brief += QStringLiteral(", изм. %1").arg(p.modified);
  }
  full += reviewFull_;
  brief += reviewShort_;
  // The same counts again (each change of the work tells, an Open four
  // times): the labels already show them.
  if (full == progressFull_ && brief == progressShort_) return;
  progressFull_ = full;
  progressShort_ = brief;
  setToolTip(progressFull_);
  setAccessibleDescription(progressFull_);
  ProgressLabel->setToolTip(progressFull_);
  ProgressLabel->setAccessibleName(progressFull_);
  Layout();
}

void StatusPanel::ShowReviewProgress(int reviewed, int present, bool any) {
  const QString full = any ? QStringLiteral(", проверено %1 из %2").arg(reviewed).arg(present) : QString();
  const QString brief = any ? QStringLiteral(", пров. %1/%2").arg(reviewed).arg(present) : QString();
  if (full == reviewFull_) return;
  // The counts shown stand before the review's part.
  progressFull_.chop(reviewFull_.size());
  progressShort_.chop(reviewShort_.size());
  reviewFull_ = full;
  reviewShort_ = brief;
  progressFull_ += full;
  progressShort_ += brief;
  setToolTip(progressFull_);
  setAccessibleDescription(progressFull_);
  ProgressLabel->setToolTip(progressFull_);
  ProgressLabel->setAccessibleName(progressFull_);
  Layout();
}

void StatusPanel::Layout() {
  // Everything stays inside the panel, however narrow: the mode first, then
  // the journal's word, then the progress and the notice in what is left.
  const int end = qMax(0, width() - Margin);
  QRect mode = ModeLabel->geometry();
  if (mode.right() + 1 > end) {
    mode.setWidth(qMax(0, end - mode.x()));
    ModeLabel->setGeometry(mode);
  }
  const int left = qMin(end, mode.right() + 1 + Gap);
  int right = end;
  // The journal's word stays whole at the right end while there is room.
  if (!JournalLabel->isHidden()) {
    const int wordWidth = QFontMetrics(JournalLabel->font()).horizontalAdvance(JournalLabel->text()) + 2;
    const int wordLeft = qMax(left, right - wordWidth);
    JournalLabel->setGeometry(wordLeft, mode.y(), right - wordLeft, mode.height());
    right = qMax(left, wordLeft - Gap);
  }
  const QFontMetrics metrics(ProgressLabel->font());
  const int room = right - left;
  QString progress = progressFull_;
  if (metrics.horizontalAdvance(progress) > room) progress = progressShort_;
  progress = metrics.elidedText(progress, Qt::ElideRight, room);
  ProgressLabel->setText(progress);
  const int progressWidth = qMin(room, metrics.horizontalAdvance(progress) + 2);
  ProgressLabel->setGeometry(left, mode.y(), progressWidth, mode.height());
  const int noticeLeft = qMin(right, left + progressWidth + (progress.isEmpty() ? 0 : Gap));
  const int noticeRoom = right - noticeLeft;
  NoticeLabel->setText(QFontMetrics(NoticeLabel->font()).elidedText(noticeText_, Qt::ElideRight, noticeRoom));
  NoticeLabel->setGeometry(noticeLeft, mode.y(), noticeRoom, mode.height());
}

void StatusPanel::ShowNotice(const QString& text) {
  noticeText_ = text;
  // The tooltip keeps the whole text; the label may show it shortened.
  NoticeLabel->setToolTip(text);
  NoticeLabel->setAccessibleName(text);
  Layout();
}

void StatusPanel::ShowJournalState(const QString& text, bool writing) {
  JournalLabel->setText(writing ? QStringLiteral("Журнал неполон") : QStringLiteral("Без журнала"));
  JournalLabel->setToolTip(text);
  JournalLabel->setAccessibleName(text);
  JournalLabel->setHidden(text.isEmpty());
  Layout();
}

void StatusPanel::RunNoticeCommand(const std::function<void()>& command) {
  if (commandNotice_) ShowNotice(QString());
  const QString before = noticeText_;
  command();
  commandNotice_ = noticeText_ != before;
}
