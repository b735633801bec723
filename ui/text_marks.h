#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>

#include "spell/glossary.h"

class PaneHighlighter;
class WorkModel;
class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;
class SpellEngine;
class UserTerms;

// What the marks work over: the window's four panes and its "Проверка
// орфографии" item, and its status notice.
struct MarkedPanes {
  // The work whose names and current monster the marks follow.
  const WorkModel* work = nullptr;
  // Owns the marks; its first paint starts the glossary and the dictionary.
  QWidget* window = nullptr;
  // In the order of Pane: English male, Russian male, English female,
  // Russian female. A Russian pane is read-only outside edit mode.
  std::array<QPlainTextEdit*, 4> memos{};
  QAction* spellingItem = nullptr;
  // Shows a one-line notice (an empty text clears it); the notice shown now.
  std::function<void(const QString&)> showNotice;
  std::function<QString()> shownNotice;
  // The translator's glossary, marked in the English panes; may be null.
  UserTerms* terms = nullptr;
  // Runs "Добавить в глоссарий…" (on the English pane's selection).
  std::function<void()> addTerm;
};

// The marks on the window's texts and what goes with them: the highlighters
// of the four panes, their tooltips and context menu items, the spelling
// engine (loaded in the background from the window's first paint on, as
// the dictionary takes longer to load than the window to appear), the
// glossary of monster names (built then too, or on first use), the
// "Проверка орфографии" switch, and the count of characters the file cannot
// hold in the current monster's accepted texts (the work model's current
// monster, data/work_model.h).
class TextMarks : public QObject {
  Q_OBJECT

 public:
  explicit TextMarks(MarkedPanes panes);
  ~TextMarks() override;

  // Starts loading the dictionary in the background; once, later calls do
  // nothing. It is in use once Engine() is not null.
  void StartLoading();
  // Starts loading if need be and blocks until the dictionary is in use
  // (or found missing): for a command that cannot work without it.
  void WaitForSpelling();
  SpellEngine* Engine() const { return engine_.get(); }
  bool SpellingShown() const;
  void SetSpellingShown(bool shown);

  // Counts again, once control is back in the event loop.
  void ScheduleCount();

  // Runs fill, which puts a whole new text into memo, one of the panes (as
  // setPlainText does). The marks of the blocks that cannot be in view yet
  // (all of them in a pane not shown) come once control is back in the
  // event loop, a pane at a time, or before the pane paints them, whichever
  // is first.
  void FillPane(QPlainTextEdit* memo, const std::function<void()>& fill);

  // The context menu of memo at pos (viewport coordinates), its own items
  // first; the caller owns it.
  QMenu* ContextMenu(QPlainTextEdit* memo, const QPoint& pos);

  // The window's "Проверка орфографии" item, made checkable here.
  QAction* SpellingItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;


 signals:
  // The dictionary is in use, or found missing (Engine() then is off).
  void spellingLoaded();

 private:
  void FirstPainted();
  // The glossary, built on first use and given to the English panes then.
  const Glossary& UseGlossary();
  // The translator's glossary changed (or was read): the English panes are
  // marked again and the spelling takes its Russian terms.
  void TermsChanged();
  void LearnTerms();
  void SpellingLoaded();
  void UpdateCount();
  // Marks what FillPane left unmarked in one pane, then comes back for
  // the next.
  void MarkDeferred();
  // Blocks that may show in memo's view as it is scrolled now, at most.
  int BlocksInView(const QPlainTextEdit* memo) const;
  void ApplySpelling();
  void RehighlightRussian();
  void ReplaceAllUnheld(QPlainTextEdit* memo);
  QPlainTextEdit* RussianPaneOf(QPlainTextEdit* english) const;
  QString TooltipAt(QPlainTextEdit* memo, const QPoint& pos);

  bool IsEnglish(const QPlainTextEdit* memo) const;

  MarkedPanes panes_;
  Glossary glossary_;
  bool glossaryBuilt_ = false;
  PaneHighlighter* highlighters_[4] = {};
  struct SpellingLoad {
    std::shared_ptr<SpellEngine> engine;
    QString listError;  // why the user's word list was not read
  };
  std::shared_ptr<SpellEngine> engine_;
  QFutureWatcher<SpellingLoad>* loader_ = nullptr;
  bool countScheduled_ = false;
  bool markingScheduled_ = false;
  QString countNotice_;
};
