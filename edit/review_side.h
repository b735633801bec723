#pragma once

#include <QString>

#include "file/review_file.h"

class WorkModel;

// The review side file of a translation file, read on Open and written on
// each save (file/review_file.h), between it and the review marks of the work.

// The keys of the game the work holds.
ReviewKeys ReviewKeysOfWork(const WorkModel& work);

// What reading the side file beside a translation file said: an error to
// show in a message (a refused file, kept aside) and a notice for the status
// line (marks dropped since their English changed); either may be empty.
struct ReviewLoad {
  QString error;
  QString notice;
};
// The marks of the side file beside translationPath become the work's,
// current and saved; none (every present text a draft) when there is none
// or it was refused.
ReviewLoad LoadReviewBeside(const QString& translationPath, WorkModel& work);
// Writes the marks beside translationPath, atomically; nothing when there
// are none and no side file is there. Empty on success (the marks then
// saved), else the message to show.
QString SaveReviewBeside(const QString& translationPath, WorkModel& work);
