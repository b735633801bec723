#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "spell/terms.h"

// The translator's glossary of the game folder as the editor holds it: the
// user's own file (spell/term_file.h), not part of the work, so its changes
// take no place in the work's undo history. Each change reads the file
// again under a lock, changes what is on disk now and writes it back at
// once, so that two editors or a hand edit keep each other's terms.
class UserTerms : public QObject {
  Q_OBJECT

 public:
  explicit UserTerms(const QString& path, QObject* parent = nullptr);

  // Reads the file. False when it is damaged: Problem() then says why, the
  // glossary is empty, and no change is written over the file.
  bool Load();
  QString Problem() const { return problem_; }
  bool WasLoaded() const { return loaded_; }
  QString Path() const { return path_; }
  // Another file from now on (Load reads it).
  void SetPath(const QString& path) { path_ = path; }

  const QList<TermEntry>& Entries() const { return glossary_.Entries(); }
  const TermGlossary& Glossary() const { return glossary_; }

  // Puts entry in: one of the same TermKey is replaced, else it is added.
  bool Add(const TermEntry& entry, QString& error);
  // The entry of English term english (its TermKey) taken out, or replaced
  // by entry when one is given.
  bool Remove(const QString& english, QString& error);
  bool Replace(const QString& english, const TermEntry& entry, QString& error);
  // Every one of entries put in as Add does; replaced counts the changed ones.
  bool Merge(const QList<TermEntry>& entries, int& added, int& replaced, QString& error);

 Q_SIGNALS:
  // After every change written, and after Load.
  void changed();

 private:
  // Under the lock: reads the file, runs change over its entries, writes them.
  bool Change(const std::function<void(QList<TermEntry>&)>& change, QString& error);

  QString path_;
  QString problem_;
  bool loaded_ = false;
  TermGlossary glossary_;
};
