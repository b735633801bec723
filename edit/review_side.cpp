/*
 * Connects a translation file to its review side file: the path comes from ReviewPathFor, and the
 * keys from the work's English texts and names. Loading always puts what was read into the work's
 * marks. A damaged or other-game file is set aside and reported in a message. Saving writes only
 * when there are marks or something already sits at the path, and marks the book saved unless
 * writing fails.
 */
#include "edit/review_side.h"

#include <QDir>
#include <QFileInfo>

#include "data/work_model.h"
#include "data/review_book.h"

ReviewKeys ReviewKeysOfWork(const WorkModel& work) {
  return ReviewKeysOf(
      [&work](int i, bool female) { return female ? work.Record(i).Text_Eng_Female : work.Record(i).Text_Eng_Male; },
      [&work](int i) { return work.Record(i).Name_Eng; });
}

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

ReviewLoad LoadReviewBeside(const QString& translationPath, WorkModel& work) {
  ReviewLoad load;
  const QString path = ReviewPathFor(translationPath);
  const ReviewRead read = ReadReviewFile(path, ReviewKeysOfWork(work));
  work.Review().Load(read.marks);
  if (read.kind == ReviewRead::Kind::Damaged || read.kind == ReviewRead::Kind::OtherGame) {
    const QString why = read.kind == ReviewRead::Kind::Damaged ? QStringLiteral("повреждён")
                                                               : QStringLiteral("сделан для другой игры");
    // An empty result means the file could not be set aside, and the message says so instead of
    // naming the kept copy.
    const QString aside = KeepReviewAside(path);
    load.error = aside.isEmpty()
                     ? QStringLiteral("Файл пометок «%1» %2, и отложить его не удалось; пометки проверки не загружены.")
                           .arg(Shown(path), why)
                     : QStringLiteral("Файл пометок «%1» %2 и отложен как «%3»; пометки проверки не загружены.")
                           .arg(Shown(path), why, QFileInfo(aside).fileName());
  }
  if (read.dropped > 0)
    load.notice = QStringLiteral("Английский текст изменился: пометок и заметок снято: %1").arg(read.dropped);
  return load;
}

QString SaveReviewBeside(const QString& translationPath, WorkModel& work) {
  ReviewBook& book = work.Review();
  const QString path = ReviewPathFor(translationPath);
  const ReviewMarks marks = book.Marks();
  const QFileInfo there(path);
  // QFileInfo::exists follows links, so a dangling link does not count as existing here, but
  // isSymLink still makes it get written over.
  if (marks.IsEmpty() && !there.exists() && !there.isSymLink()) {
    book.MarkSaved();
    return QString();
  }
  const QString error = SaveReviewFile(path, marks, ReviewKeysOfWork(work));
  if (!error.isEmpty()) return QStringLiteral("Не могу сохранить файл пометок «%1»: %2.").arg(Shown(path), error);
  book.MarkSaved();
  return QString();
}
