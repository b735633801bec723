#pragma once

#include <QDockWidget>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ansi_string.h"
#include "similar/similar_texts.h"

struct MemoryRead;

class QListWidget;
class EditorView;
class PanelHost;
class QAction;
class QPlainTextEdit;
class SentenceList;
class WorkModel;

// The side panel "Похожие тексты": for the current monster and page of the
// work, the closest other English descriptions that have a Russian text
// (similar/similar_texts.h), best first, each with its list row and name,
// page, per cent, the English words that differ from the current English
// and its Russian text. The list is List_Similar.
//
// It follows the work model: a change of the current monster or page, or of
// the accepted texts, fills it again (never what is typed in a pane, which
// the model does not see). While hidden it does nothing; the index of the
// English texts is built off the GUI thread when the panel is first shown,
// so start-up costs nothing while the panel stays hidden.
//
// Beside the work it searches the memories the user attached (translation
// and PO files, edit/similar_memories.h), whose rows carry the file's name.
// Their list is kept in the settings and read, with the files, off the GUI
// thread when the panel is first shown or a memory is attached; a file that
// cannot be read is reported once in a session (notice) and skipped.
//
// Under the rows, "Похожие предложения" (ui/sentence_list.h) lists the
// closest sentences of other translated texts for the English sentence at
// the cursor of the active page's English pane, or, until the translator
// puts the cursor there on this page, for each sentence in order.
class SimilarPanel : public QDockWidget {
  Q_OBJECT

 public:
  // Follows work, which outlives the panel.
  explicit SimilarPanel(const WorkModel& work, QWidget* parent = nullptr);
  ~SimilarPanel() override;

  // The Russian text of the match at place (0 the best) for the current
  // monster and page, or nothing when the panel is hidden, its index not
  // built yet or there is no such match.
  std::optional<AnsiString> Match(int place);
  // The matches shown, best first.
  const QList<SimilarRow>& Rows() const { return rows_; }
  // The Russian sentence of the sentence row at place (0 the first) for
  // the current monster and page, or nothing (hidden, not built, no row).
  std::optional<AnsiString> SentenceMatch(int place);
  // Null until the panel is first shown.
  SentenceList* Sentences() const { return sentences_; }
  // The English sentence the translator is on (its place in the active
  // page's English text; -1 for none): its sentence rows are shown.
  void FollowEnglishSentence(int sentence);
  // The index is built and the rows are those of the current monster and page.
  bool IsReady() const { return index_ != nullptr; }
  // Null until the panel is first shown.
  QListWidget* List() const { return list_; }

  void setVisible(bool visible) override;

  // Called when the user takes a row (double click or Enter on it).
  std::function<void(const AnsiString& russian)> taken;
  // The same for a sentence row.
  std::function<void(const AnsiString& russian)> sentenceTaken;
  // Shows a one-line notice (a memory that cannot be read).
  std::function<void(const QString& text)> notice;

  // The paths of the attached memories, in order.
  QStringList Sources();
  // Attaches the paths not attached yet (at the end) and reads them.
  void AddSources(const QStringList& paths);
  // Detaches path; its rows go.
  void RemoveSource(const QString& path);
  // No memory is being read.
  bool MemoriesRead() const { return loader_ == nullptr; }

 Q_SIGNALS:
  // The rows were filled again.
  void filled();
  // The memories asked for so far are read (or found unreadable).
  void memoriesRead();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Shown {
    int monster = -1;
    bool male = true;
    quint64 textsRevision = 0;
    bool operator==(const Shown&) const = default;
  };
  // Makes the list and follows the model from then on; a panel shown at
  // start-up (as it was left) makes it after the window's first paint.
  void Build();
  // Its first showing: the index, the memories, the rows.
  void Start();
  void BuildIndex();
  // Fills the list at the next turn of the event loop; several changes in a
  // row fill it once.
  void Schedule();
  void Fill();
  // Fills the list now when it shows another monster, page or texts than
  // the work's.
  void MakeCurrent();
  void ShowPlaceholder(const QString& text);
  // Reads the list of memories from the settings, once.
  void ReadStoredSources();
  // Reads the attached memories not read yet, off the GUI thread.
  void LoadMemories();
  void UseMemories();

  // Shows the sentence rows of what the whole-text rows show.
  void FillSentences();

  const WorkModel& work_;
  QListWidget* list_ = nullptr;
  SentenceList* sentences_ = nullptr;
  int englishSentence_ = -1;
  std::shared_ptr<const SimilarTexts> index_;
  QFutureWatcher<std::shared_ptr<const SimilarTexts>>* builder_ = nullptr;
  QList<SimilarRow> rows_;
  Shown shown_;
  bool scheduled_ = false;

  bool sourcesRead_ = false;
  QStringList sources_;
  QHash<QString, TextMemory> loaded_;  // by path
  QSet<QString> failed_;               // reported in this session, skipped
  QList<TextMemory> memories_;         // the loaded ones, in the order of sources_
  QFutureWatcher<QList<MemoryRead>>* loader_ = nullptr;
  bool loadAgain_ = false;
};

// Makes the panel over work, docks it in the window of panels (shown as
// last time) and ties it to its command: the menu item toggle (checkable)
// shows whether it is shown, and a taken row goes into view's Russian pane
// of the active page (edit/take_text.h), a sentence at its cursor; its
// notices go to view. The sentence rows follow the cursor of whichever of
// englishPanes has the focus.
SimilarPanel* AddSimilarPanel(WorkModel& work, PanelHost& panels, EditorView& view, QAction* toggle,
                              const QList<QPlainTextEdit*>& englishPanes);

// Attaches the memories at paths (the dialog's answer; nothing when empty)
// and shows the panel, so that their matches are seen.
void AttachMemories(SimilarPanel& panel, const QStringList& paths);
// The dialog "Отключить память" (MemoriesDialog) over parent: the attached
// memories in List_Memories, the selected one detached by "Отключить"; with
// none attached, a notice to view says so instead.
void DetachMemories(QWidget& parent, EditorView& view, SimilarPanel& panel);
