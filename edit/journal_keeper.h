#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

#include "edit/editor.h"
#include "edit/editor_view.h"
#include "file/file_stamp.h"

struct JournalState;

// Keeps the recovery journal of one editor in one game folder: writes it
// after each change of the working state (it follows the work model's
// events, and the editor's for the mode), removes it when nothing is
// unsaved, offers it back at start-up, and guards Save against writing over
// a file another program changed since this editor read or wrote it.
//
// The journal lives in dataFolder, one per game folder, and is held with a
// lock file beside it for as long as the keeper lives; a second editor in
// the same game folder works without one. Journals are written on a thread
// of their own from a copy of the state taken at once (the texts are shared,
// not copied), so a write never holds up typing; writes and removals happen
// in the order asked.
//
// Nothing is written to the translation file or the game's files.
class JournalKeeper : public QObject {
 public:
  static constexpr int TypingDelay = 2000;  // ms from the first change not journalled to the write

  // Hooks itself into editor (its stateChanged, fileSeen and mayOverwrite)
  // and listens to the work model.
  JournalKeeper(EditorView& view, Editor& editor, const QString& gameFolder, const QString& dataFolder);
  ~JournalKeeper() override;

  // The standard place of the user's journals.
  static QString DefaultFolder();
  QString JournalPath() const { return path_; }
  bool Owned() const { return owned_; }
  // The journal is being written: owned, and its last write went through.
  bool Writing() const { return owned_ && !failing_; }

  // Takes the journal's lock and, when a journal of a finished editor is
  // there, asks whether to restore it (restoring the whole state), and if not
  // whether to delete it. A lock whose editor cannot be checked (another
  // computer's, unreadable) is taken when the user agrees; when the journal
  // cannot be kept at all (no folder, no room, no right), a journal there is
  // still offered, and the next change tries again. Call once, before the
  // window takes input.
  void Begin();

  // A change of state: the journal is written, or removed when nothing is
  // left unsaved.
  void Changed();
  // A keystroke in a Russian pane or the note: Changed() TypingDelay after
  // the first keystroke not journalled yet, however many follow.
  void Typed();
  // The window closes through its close guard. Work left unsaved (the
  // user answered Yes to closing) is kept as the last closed work, beside
  // the journal, in place of any earlier one; the journal goes.
  void Closed();
  QString ClosedPath() const { return path_ + QStringLiteral(".closed"); }
  // Brings the last closed work back as the recovery at start-up does (its
  // changes count as unsaved), first asking whether to drop present unsaved
  // work. False when there is no closed work to bring back.
  bool RestoreClosed();
  // Waits until every write and removal asked for so far is done and reported.
  void Flush();

  // The journal's state for the status panel, for as long as it lasts
  // (journal unavailable, held by another editor, a pane left out, ...);
  // an empty text when the journal is written whole again.
  std::function<void(const QString& text)> notice;
  QTimer& TypingTimer() { return typing_; }

  // The journal of the present state (public for the benchmarks and tests).
  JournalState Capture() const;
  void Apply(const JournalState& state);

 private:
  enum class LockOutcome { Taken, HeldHere, Declined, Unavailable };
  // Takes the lock; ask: whether a lock that cannot be checked may be asked about.
  LockOutcome TakeLock(bool ask);
  // After an unavailable start: takes the journal now if it can be had.
  bool Retry();
  void Queue(std::function<bool()> job);
  void Reported(bool ok);
  void ModelChanged();
  bool MayOverwrite(const QString& fileName);
  void Say(const QString& text);

  EditorView& view_;
  Editor& editor_;
  QString gameFolder_;
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool owned_ = false;
  bool failing_ = false;
  bool begun_ = false;
  bool retry_ = false;       // unavailable at Begin: the next change tries again
  bool mayReplace_ = false;  // the journal on disk was restored or meant to be deleted
  bool leftOut_ = false;     // the last journal left a typed pane out
  bool applying_ = false;  // inside Apply
  QTimer typing_;
  // The journal's writes and removals, one at a time, off the window's
  // thread; each reports by its watcher, in order.
  QThreadPool writer_;
  QList<QFutureWatcher<bool>*> pending_;
  QString fileName_;
  FileStamp stamp_;
};
