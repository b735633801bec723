#include "edit/journal_keeper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/multiline.h"
#include "file/journal_file.h"
#include "platform/atomic_file.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace {

const QString Unavailable = QStringLiteral("Журнал восстановления недоступен");
const QString HeldElsewhere = QStringLiteral("Журнал ведёт другое окно редактора");
const QString KeptAside = QStringLiteral("Журнал отложен до следующего запуска");
const QString DeleteQuestion = QStringLiteral("Удалить несохранённую работу?");
const QString OverwriteQuestion =
    QStringLiteral("Файл изменён другой программой после загрузки. Перезаписать его?");

const QString TypedLeftOut =
    QStringLiteral("Набранное описание длиннее %1 байт и не попадает в журнал; остальная работа в нём").arg(JournalTextLimit);

// The descriptions a journal changes: those accepted and not saved, and the
// one being typed when its text differs from the accepted one (as a pane
// shows it) and is not counted already.
int ChangedDescriptions(const JournalState& s) {
  int n = s.ChangedDescriptions();
  if (!s.editing) return n;
  const JournalRecord* typedIn = nullptr;
  for (const JournalRecord& r : s.records)
    if (r.index == s.monster) typedIn = &r;
  const JournalRecord none;
  const JournalRecord& r = typedIn ? *typedIn : none;
  const bool typed = s.typedMale != NormalizeLineBreaks(r.textMale) || s.typedFemale != NormalizeLineBreaks(r.textFemale);
  const bool counted = r.textMale != r.savedMale || r.textFemale != r.savedFemale;
  return n + (typed && !counted ? 1 : 0);
}

QString RecoveryQuestion(const JournalState& s, const QString& gameFolder) {
  const QString when = QDateTime::fromMSecsSinceEpoch(s.writtenAt).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  // A journal is found by a hash of its folder's name; one that names
  // another folder (a folder moved, renamed, or a name another took) is
  // shown as such, never taken for this folder's work unasked.
  if (QDir::cleanPath(s.gameFolder) != QDir::cleanPath(gameFolder))
    return QStringLiteral("Найдена несохранённая работа от %1 в другой папке игры:\n%2\n(изменено описаний: %3). "
                          "Восстановить её здесь?")
        .arg(when, QDir::toNativeSeparators(s.gameFolder))
        .arg(ChangedDescriptions(s));
  return QStringLiteral("Найдена несохранённая работа от %1 (изменено описаний: %2). Восстановить её?")
      .arg(when)
      .arg(ChangedDescriptions(s));
}

// The question about a lock this editor cannot see through: one written on
// another computer (a shared home folder), or one it cannot read.
QString TakeQuestion(const QString& host) {
  const QString who = host.isEmpty() ? QStringLiteral("неизвестным редактором")
                                     : QStringLiteral("редактором на компьютере %1").arg(host);
  return QStringLiteral("Журнал восстановления занят %1. Если тот редактор закрыт, журнал можно взять.\n"
                        "Взять журнал?")
      .arg(who);
}

QString DamagedMessage(const QString& keptAs) {
  return QStringLiteral("Журнал восстановления повреждён и не может быть прочитан.\nОн отложен как %1.")
      .arg(QDir::toNativeSeparators(keptAs));
}

bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QFileInfo x(a), y(b);
  return x.absoluteFilePath() == y.absoluteFilePath() ||
         (!x.canonicalFilePath().isEmpty() && x.canonicalFilePath() == y.canonicalFilePath());
}

}  // namespace

JournalKeeper::JournalKeeper(EditorView& view, Editor& editor, const QString& gameFolder, const QString& dataFolder)
    : view_(view), editor_(editor) {
  const QFileInfo game(gameFolder);
  gameFolder_ = game.canonicalFilePath().isEmpty() ? game.absoluteFilePath() : game.canonicalFilePath();
  const QByteArray key = QCryptographicHash::hash(gameFolder_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  path_ = QDir(dataFolder).filePath(QStringLiteral("journal-") + QString::fromLatin1(key) + QStringLiteral(".kmj"));
  writer_.setMaxThreadCount(1);
  writer_.setExpiryTimeout(-1);
  typing_.setSingleShot(true);
  typing_.setInterval(TypingDelay);
  connect(&typing_, &QTimer::timeout, this, &JournalKeeper::Changed);
  editor_.stateChanged = [this] { Changed(); };
  editor_.fileSeen = [this](const QString& fileName, const FileStamp& stamp) {
    fileName_ = fileName;
    stamp_ = stamp;
  };
  editor_.mayOverwrite = [this](const QString& fileName) { return MayOverwrite(fileName); };
  // Every change of the texts and the saved state is written at once; the
  // note changes keystroke by keystroke, so it waits as typing does.
  WorkModel& work = editor_.Document();
  connect(&work, &WorkModel::textsChanged, this, [this] { ModelChanged(); });
  connect(&work, &WorkModel::savedStateChanged, this, [this] { ModelChanged(); });
  connect(&work, &WorkModel::noteChanged, this, [this] {
    if (!applying_) Typed();
  });
  connect(&work.Review(), &ReviewBook::changed, this, [this] { ModelChanged(); });
}

void JournalKeeper::ModelChanged() {
  if (!applying_) Changed();
}

JournalKeeper::~JournalKeeper() {
  editor_.stateChanged = nullptr;
  editor_.fileSeen = nullptr;
  editor_.mayOverwrite = nullptr;
  writer_.waitForDone();
}

QString JournalKeeper::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void JournalKeeper::Say(const QString& text) {
  if (notice) notice(text);
}

JournalKeeper::LockOutcome JournalKeeper::TakeLock(bool ask) {
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return LockOutcome::Unavailable;
  const QString lockPath = path_ + QStringLiteral(".lock");
  auto lock = std::make_unique<QLockFile>(lockPath);
  // Qt finds a lock stale when its editor is gone from this machine,
  // however old the lock is; one it cannot check (written on another
  // computer, or unreadable) it never finds stale, so the user is asked.
  lock->setStaleLockTime(0);
  if (TryLockRegular(*lock, lockPath, 0).isEmpty()) {
    lock_ = std::move(lock);
    return LockOutcome::Taken;
  }
  // A FIFO or a folder in the lock's place is no editor's lock.
  if (!IsRegularFileOrAbsent(lockPath) || lock->error() != QLockFile::LockFailedError) return LockOutcome::Unavailable;
  qint64 pid = 0;
  QString host, app;
  const bool known = lock->getLockInfo(&pid, &host, &app);
  if (known && (host.isEmpty() || host == QSysInfo::machineHostName())) return LockOutcome::HeldHere;
  if (!ask || !Messages().AskYesNo(MessageIcon::Warning, TakeQuestion(known ? host : QString())))
    return LockOutcome::Declined;
  if (!lock->removeStaleLockFile() || !lock->tryLock(0)) return LockOutcome::Unavailable;
  lock_ = std::move(lock);
  return LockOutcome::Taken;
}

void JournalKeeper::Begin() {
  if (begun_) return;
  begun_ = true;
  switch (TakeLock(true)) {
    case LockOutcome::Taken:
      owned_ = true;
      break;
    case LockOutcome::HeldHere:
    case LockOutcome::Declined:
      Say(HeldElsewhere);
      return;
    case LockOutcome::Unavailable:
      // Tried again on the next change. A journal there is offered all the
      // same: no live editor of this machine holds it.
      retry_ = true;
      Say(Unavailable);
      break;
  }
  if (!QFile::exists(path_)) return;

  JournalState state;
  if (!ReadJournalFile(path_, state)) {
    const QString aside =
        path_ + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path_, aside);
    Messages().Show(MessageIcon::Warning, DamagedMessage(aside));
    return;
  }
  if (Messages().AskYesNo(MessageIcon::None, RecoveryQuestion(state, gameFolder_))) {
    mayReplace_ = true;
    Apply(state);
    return;
  }
  if (Messages().AskYesNo(MessageIcon::None, DeleteQuestion)) {
    mayReplace_ = true;
    QFile::remove(path_);
    return;
  }
  // Kept for the next start: this editor must not write over it.
  owned_ = false;
  retry_ = false;
  lock_.reset();
  Say(KeptAside);
}

bool JournalKeeper::Retry() {
  if (TakeLock(false) != LockOutcome::Taken) return false;
  retry_ = false;
  // A journal that came while this editor had none is another's work.
  if (QFile::exists(path_) && !mayReplace_) {
    lock_.reset();
    Say(KeptAside);
    return false;
  }
  owned_ = true;
  failing_ = false;
  Say(QString());
  return true;
}

JournalState JournalKeeper::Capture() const {
  JournalState s;
  s.writtenAt = QDateTime::currentMSecsSinceEpoch();
  s.gameFolder = gameFolder_;
  s.fileName = fileName_;
  s.fileSize = stamp_.size;
  s.fileTime = stamp_.time;
  s.fileHash = stamp_.hash;
  const WorkModel& work = editor_.Document();
  s.note = work.Note();
  s.savedNote = work.Saved_Copyright;
  const int monster = view_.CurrentMonster();
  s.monster = monster >= 0 && monster < MonsterCount ? monster : 0;
  s.femalePage = !view_.MalePageActive();
  s.editing = view_.IsEditMode();
  if (s.editing) {
    s.typedMale = view_.PaneText(Pane::RusMale);
    s.typedFemale = view_.PaneText(Pane::RusFemale);
  }
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = work.Record(i);
    if (m.Text_Rus_Male.isEmpty() && m.Saved_Rus_Male.isEmpty() && m.Text_Rus_Female.isEmpty() &&
        m.Saved_Rus_Female.isEmpty())
      continue;
    s.records.append({qint16(i), m.Text_Rus_Male, m.Saved_Rus_Male, m.Text_Rus_Female, m.Saved_Rus_Female});
  }
  const ReviewBook& review = work.Review();
  for (int i = 0; i < MonsterCount; ++i) {
    const ReviewBook::Entry& e = review.All()[size_t(i)];
    for (int page = 0; page < 2; ++page) {
      const ReviewState saved = review.Saved().State(i, page == 1);
      if (e.marks[size_t(page)] != ReviewState::None || saved != ReviewState::None)
        s.marks.append({qint16(i), page == 1, e.marks[size_t(page)], saved, e.reviewedAt[size_t(page)]});
    }
    const QString& savedNote = review.Saved().notes[size_t(i)];
    if (!e.note.isEmpty() || !savedNote.isEmpty()) s.notes.append({qint16(i), e.note, savedNote});
  }
  return s;
}

void JournalKeeper::Apply(const JournalState& s) {
  WorkSnapshot snapshot;
  snapshot.note = s.note;
  snapshot.savedNote = s.savedNote;
  for (const JournalRecord& r : s.records)
    snapshot.records[size_t(r.index)] = {r.textMale, r.savedMale, r.textFemale, r.savedFemale};
  for (const JournalMark& m : s.marks) {
    ReviewBook::Entry& e = snapshot.review[size_t(m.index)];
    e.marks[m.female ? 1 : 0] = m.state;
    e.reviewedAt[m.female ? 1 : 0] = m.reviewedAt;
    snapshot.savedReview.SetState(m.index, m.female, m.saved);
  }
  for (const JournalNote& n : s.notes) {
    snapshot.review[size_t(n.index)].note = n.note;
    snapshot.savedReview.notes[size_t(n.index)] = n.saved;
  }
  // The journal on disk is the state being restored: the model's events on
  // the way there, before the view has its monster and mode, write nothing.
  // The history starts afresh at the state restored.
  applying_ = true;
  editor_.Document().Restore(snapshot);
  applying_ = false;
  fileName_ = s.fileName;
  stamp_ = FileStamp();
  stamp_.size = s.fileSize;
  stamp_.time = s.fileTime;
  stamp_.hash = s.fileHash;
  if (!fileName_.isEmpty()) view_.SetDialogFileName(fileName_);
  view_.SetMalePageActive(!s.femalePage);
  view_.MakeMonsterCurrent(s.monster);
  editor_.ShowMonster(s.monster);
  if (s.editing) {
    editor_.Edit();
    view_.SetPaneText(Pane::RusMale, s.typedMale);
    view_.SetPaneText(Pane::RusFemale, s.typedFemale);
  }
  view_.RepaintGrid();
  // The journal now holds the state as this editor restored it.
  Changed();
}

void JournalKeeper::Changed() {
  typing_.stop();
  if (!owned_ && !(retry_ && Retry())) return;
  const QString path = path_;
  if (editor_.Unsaved() == Editor::NothingUnsaved) {
    Queue([path] { return !QFile::exists(path) || QFile::remove(path); });
    return;
  }
  JournalState state = Capture();
  // A pane typed past what a journal holds is left out (the accepted text
  // stands in for it) rather than losing the rest of the work with it.
  bool leftOut = false;
  if (state.editing) {
    const MonsterRecord& m = editor_.Document().Record(state.monster);
    for (auto [typed, accepted] : {std::pair{&state.typedMale, &m.Text_Rus_Male}, std::pair{&state.typedFemale, &m.Text_Rus_Female}})
      if (quint32(typed->size()) > JournalTextLimit) {
        *typed = NormalizeLineBreaks(*accepted);
        leftOut = true;
      }
  }
  if (leftOut != leftOut_) {
    leftOut_ = leftOut;
    if (!failing_) Say(leftOut ? TypedLeftOut : QString());
  }
  Queue([path, state = std::move(state)] { return SaveJournal(path, state); });
}

void JournalKeeper::Typed() {
  // Counted from the first change not journalled yet: steady typing is
  // journalled every TypingDelay, not only after a pause.
  if ((owned_ || retry_) && !typing_.isActive()) typing_.start();
}

void JournalKeeper::Closed() {
  typing_.stop();
  if (!owned_) return;
  const QString path = path_;
  if (editor_.Unsaved() != Editor::NothingUnsaved)
    Queue([closed = ClosedPath(), state = Capture()] { return SaveJournal(closed, state); });
  Queue([path] { return !QFile::exists(path) || QFile::remove(path); });
  writer_.waitForDone();
}

bool JournalKeeper::RestoreClosed() {
  const QString closed = ClosedPath();
  if (!QFile::exists(closed)) return false;
  if (editor_.Unsaved() != Editor::NothingUnsaved &&
      !Messages().AskYesNo(MessageIcon::Warning, QStringLiteral("Данные были изменены. Продолжить?")))
    return true;
  JournalState state;
  if (!ReadJournalFile(closed, state)) {
    Messages().Show(MessageIcon::Warning, QStringLiteral("Закрытая работа повреждена и не может быть прочитана."));
    return true;
  }
  if (view_.IsEditMode()) editor_.Cancel();
  Apply(state);
  // Once the journal holds it, the closed copy has done its work.
  if (owned_) {
    Flush();
    QFile::remove(closed);
  }
  return true;
}

void JournalKeeper::Queue(std::function<bool()> job) {
  // The writer runs one job at a time, in order, so their watchers report
  // in order too.
  auto* watcher = new QFutureWatcher<bool>(this);
  pending_.append(watcher);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    if (!pending_.removeOne(watcher)) return;  // reported by Flush
    Reported(watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run(&writer_, std::move(job)));
}

void JournalKeeper::Reported(bool ok) {
  // One line in the status panel, never a box: the next change tries again.
  const bool was = failing_;
  failing_ = !ok;
  if (!ok && !was) Say(Unavailable);
  if (ok && was) Say(leftOut_ ? TypedLeftOut : QString());
}

void JournalKeeper::Flush() {
  writer_.waitForDone();
  while (!pending_.isEmpty()) {
    QFutureWatcher<bool>* watcher = pending_.takeFirst();
    Reported(watcher->result());
    delete watcher;
  }
}

bool JournalKeeper::MayOverwrite(const QString& fileName) {
  if (!SameFile(fileName, fileName_) || stamp_.size < 0 || !QFile::exists(fileName)) return true;
  if (StampStillHolds(fileName, stamp_)) return true;
  return Messages().AskYesNo(MessageIcon::Warning, OverwriteQuestion);
}
