#pragma once

#include <QDialog>
#include <QList>

#include "russian/gender_proposal.h"

class QTreeWidget;

// The review of a proposed text of the other sex: one row per change, as
// the replace window lists its matches (the word before and after, in its
// sentence), checked where the rule is sure and unchecked where it guesses.
// "Взять" takes the checked ones.
class GenderReview : public QDialog {
  Q_OBJECT

 public:
  GenderReview(QWidget* parent, const QString& title, const QString& source, const QList<GenderChange>& changes);

  // The changes checked when the dialog closed.
  QList<GenderChange> Taken() const;

  // Runs the review; true with taken set when the translator took the list.
  static bool Run(QWidget* parent, const QString& title, const QString& source, const QList<GenderChange>& changes,
                  QList<GenderChange>& taken);

 private:
  QList<GenderChange> changes_;
  QTreeWidget* List_Changes;
};
