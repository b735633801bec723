#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "similar/similar_sentences.h"

class MatchList;
class QListWidget;
class WorkModel;

// The list "Похожие предложения" of the similar-texts panel
// (List_SimilarSentences): for one English sentence of the current
// description, or for each of its sentences in order, the closest English
// sentences of the other translated texts and of the memories
// (similar/similar_sentences.h), each with its list row and name, page,
// per cent, the words that differ and its Russian sentence.
//
// Its index of the English sentences is built once, off the GUI thread
// (QtConcurrent::run, the result by a QFutureWatcher's signal), abandoned
// when the list goes; until it is there the list says so, and the rows
// asked for meanwhile come when it is.
class SentenceList : public QWidget {
  Q_OBJECT

 public:
  // Names the rows' monsters from work, which outlives the list.
  explicit SentenceList(const WorkModel& work, QWidget* parent = nullptr);
  ~SentenceList() override;

  // Builds the index of english in the background, the first time only.
  void Build(const PageTexts& english);
  bool IsReady() const { return index_ != nullptr; }

  // Shows the rows for sentence `sentence` of (monster, page), or with -1
  // for each of its sentences in order, over work and memories.
  void Show(int monster, TextPage page, int sentence, const TextMemory& work, const QList<TextMemory>& memories);
  // The sentence shown (-1: all of them).
  int Sentence() const { return asked_.sentence; }

  // The Russian sentence of the row at place (0 the first), or nothing.
  std::optional<AnsiString> RussianAt(int place) const;
  const QList<SentenceRow>& Rows() const { return rows_; }
  QListWidget* List() const;

  // Called when the user takes a row (double click or Enter on it).
  std::function<void(const AnsiString& russian)> taken;

 Q_SIGNALS:
  // The rows were filled again.
  void filled();

 private:
  struct Asked {
    int monster = -1;
    TextPage page = TextPage::Male;
    int sentence = -1;
    TextMemory work;
    QList<TextMemory> memories;
  };
  void Fill();
  void ShowPlaceholder(const QString& text);

  const WorkModel& work_;
  MatchList* list_;
  std::shared_ptr<const SimilarSentences> index_;
  QFutureWatcher<std::shared_ptr<const SimilarSentences>>* builder_ = nullptr;
  Asked asked_;
  bool wanted_ = false;  // rows asked for before the index was there
  QList<SentenceRow> rows_;
};
