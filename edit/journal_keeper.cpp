#include "edit/journal_keeper.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "file/journal_file.h"
#include "platform/messages.h"

namespace {

const QString Unavailable = QStringLiteral("Журнал восстановления недоступен");
const QString HeldElsewhere = QStringLiteral("Журнал ведёт другое окно редактора");
const QString KeptAside = QStringLiteral("Журнал отложен до следующего запуска");
const QString DeleteQuestion = QStringLiteral("Удалить несохранённую работу?");
const QString OverwriteQuestion =
    QStringLiteral("Файл изменён другой программой после загрузки. Перезаписать его?");

QString RecoveryQuestion(const JournalState& s) {
  const QString when = QDateTime::fromMSecsSinceEpoch(s.writtenAt).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  return QStringLiteral("Найдена несохранённая работа от %1 (изменено описаний: %2). Восстановить её?")
      .arg(when)
      .arg(s.ChangedDescriptions());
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
  WorkModel& work = Work();
  connect(&work, &WorkModel::textsChanged, this, [this] { ModelChanged(); });
  connect(&work, &WorkModel::savedStateChanged, this, [this] { ModelChanged(); });
  connect(&work, &WorkModel::noteChanged, this, [this] {
    if (!applying_) Typed();
  });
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

void JournalKeeper::Begin() {
  if (lock_) return;
  QDir().mkpath(QFileInfo(path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
  // Only a lock whose editor is gone is stale, however old it is.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    Say(lock_->error() == QLockFile::LockFailedError ? HeldElsewhere : Unavailable);
    return;
  }
  owned_ = true;
  if (!QFile::exists(path_)) return;

  JournalState state;
  QFile file(path_);
  const bool read = file.open(QIODevice::ReadOnly) && ReadJournal(file, state);
  file.close();
  if (!read) {
    const QString aside =
        path_ + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path_, aside);
    Messages().Show(MessageIcon::Warning, DamagedMessage(aside));
    return;
  }
  if (Messages().AskYesNo(MessageIcon::None, RecoveryQuestion(state))) {
    Apply(state);
    return;
  }
  if (Messages().AskYesNo(MessageIcon::None, DeleteQuestion)) {
    QFile::remove(path_);
    return;
  }
  // Kept for the next start: this editor must not write over it.
  owned_ = false;
  lock_.reset();
  Say(KeptAside);
}

JournalState JournalKeeper::Capture() const {
  JournalState s;
  s.writtenAt = QDateTime::currentMSecsSinceEpoch();
  s.gameFolder = gameFolder_;
  s.fileName = fileName_;
  s.fileSize = stamp_.size;
  s.fileTime = stamp_.time;
  s.fileHash = stamp_.hash;
  s.note = CurrentCopyright().CopyrightText();
  s.savedNote = Saved_Copyright;
  const int row = view_.CurrentRow();
  s.row = row >= 1 && row <= MonsterCount ? row : 1;
  s.femalePage = !view_.MalePageActive();
  s.editing = view_.IsEditMode();
  if (s.editing) {
    s.typedMale = view_.PaneText(Pane::RusMale);
    s.typedFemale = view_.PaneText(Pane::RusFemale);
  }
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = Monsters[i];
    if (m.Text_Rus_Male.isEmpty() && m.Saved_Rus_Male.isEmpty() && m.Text_Rus_Female.isEmpty() &&
        m.Saved_Rus_Female.isEmpty())
      continue;
    s.records.append({qint16(i), m.Text_Rus_Male, m.Saved_Rus_Male, m.Text_Rus_Female, m.Saved_Rus_Female});
  }
  return s;
}

void JournalKeeper::Apply(const JournalState& s) {
  WorkSnapshot snapshot;
  snapshot.note = s.note;
  snapshot.savedNote = s.savedNote;
  for (const JournalRecord& r : s.records)
    snapshot.records[size_t(r.index)] = {r.textMale, r.savedMale, r.textFemale, r.savedFemale};
  // The journal on disk is the state being restored: the model's events on
  // the way there, before the view has its row and mode, write nothing.
  applying_ = true;
  Work().Restore(snapshot);
  applying_ = false;
  fileName_ = s.fileName;
  stamp_ = FileStamp();
  stamp_.size = s.fileSize;
  stamp_.time = s.fileTime;
  stamp_.hash = s.fileHash;
  if (!fileName_.isEmpty()) view_.SetDialogFileName(fileName_);
  view_.SetMalePageActive(!s.femalePage);
  view_.MakeRowCurrent(s.row);
  editor_.SelectMonster(s.row);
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
  if (!owned_) return;
  const QString path = path_;
  if (editor_.Unsaved() == Editor::NothingUnsaved) {
    Queue([path] { return !QFile::exists(path) || QFile::remove(path); });
    return;
  }
  Queue([path, state = Capture()] { return SaveJournal(path, state); });
}

void JournalKeeper::Typed() {
  if (owned_) typing_.start();
}

void JournalKeeper::Closed() {
  typing_.stop();
  if (!owned_) return;
  const QString path = path_;
  Queue([path] { return !QFile::exists(path) || QFile::remove(path); });
  writer_.waitForDone();
}

void JournalKeeper::Queue(std::function<bool()> job) {
  writer_.start([this, job = std::move(job)] {
    const bool ok = job();
    QMetaObject::invokeMethod(this, [this, ok] { Reported(ok); }, Qt::QueuedConnection);
  });
}

void JournalKeeper::Reported(bool ok) {
  // One line in the status panel, never a box: the next change tries again.
  if (!ok && !failing_) Say(Unavailable);
  if (ok && failing_) Say(QString());
  failing_ = !ok;
}

void JournalKeeper::Flush() {
  writer_.waitForDone();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool JournalKeeper::MayOverwrite(const QString& fileName) {
  if (!SameFile(fileName, fileName_) || stamp_.size < 0 || !QFile::exists(fileName)) return true;
  if (StampStillHolds(fileName, stamp_)) return true;
  return Messages().AskYesNo(MessageIcon::Warning, OverwriteQuestion);
}
