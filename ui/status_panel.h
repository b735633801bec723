#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class AnchorSet;
class QLabel;
struct Progress;

// The window's status panel: the mode, the translation's progress and a
// one-line notice side by side, the mode whole, the progress shortened when
// the panel is narrow. It is the one owner of the notice: everything that
// shows one goes through ShowNotice.
class StatusPanel : public QFrame {
 public:
  explicit StatusPanel(QWidget* parent);

  // The mode's text; the label grows and shrinks with it, its left edge staying.
  void SetMode(const QString& text);
  void ShowProgress(const Progress& progress);
  // The review's count, added to the progress while any description is
  // marked reviewed or waiting for review: "проверено N из M" (M: the
  // descriptions with a Russian text).
  void ShowReviewProgress(int reviewed, int present, bool any);
  // A notice stays until the next one; an empty text clears it.
  void ShowNotice(const QString& text);
  // The journal's state: empty while it is written whole; else why it is
  // off (writing false) or kept without something typed (writing true),
  // shown as a short word at the right end, the reason in its tooltip.
  void ShowJournalState(const QString& text, bool writing);
  // The notice shown now, whole.
  QString Notice() const { return noticeText_; }
  // Runs a find or navigation command. A notice it shows lasts until the
  // next such command, which clears it first.
  void RunNoticeCommand(const std::function<void()>& command);

  // Named as the tests and tools find them.
  QLabel* ModeLabel = nullptr;      // Label_Status
  QLabel* ProgressLabel = nullptr;  // Label_Progress
  QLabel* NoticeLabel = nullptr;    // Label_Notice
  QLabel* JournalLabel = nullptr;   // Label_Journal

 private:
  void Layout();

  AnchorSet* anchors_ = nullptr;
  QString progressFull_;
  QString progressShort_;
  QString reviewFull_;
  QString reviewShort_;
  QString noticeText_;
  bool commandNotice_ = false;
};
