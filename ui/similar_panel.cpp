/*
 * Runs the similar-texts dock, which does nothing until it is first shown. Build then makes the
 * list and the SentenceList in a splitter, and Start launches the background index build, the
 * sentence index and, once, the reading of the stored memory paths and their files. Model signals
 * reach Fill only through Schedule, which queues one MakeCurrent per event-loop turn; MakeCurrent
 * refills only when the monster, page or texts revision differs from shown_. Memory files are read
 * off the GUI thread into loaded_ or failed_, and UseMemories rebuilds memories_ in the order of
 * sources_ before refilling. Every whole-text fill also refills the sentence rows for
 * englishSentence_.
 */
#include "ui/similar_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

#include "data/work_model.h"
#include "edit/editor_view.h"
#include "edit/similar_memories.h"
#include "edit/take_text.h"
#include "platform/code_page.h"
#include "ui/monster_grid.h"
#include "ui/panels.h"
#include "sentences/sentence_split.h"
#include "ui/sentence_list.h"
#include "ui/similar_rows.h"

namespace {

// The keys that take the first rows (rows of the command table).
constexpr int KeyedRows = 3;

// Built as in the sentence list, but with Ctrl+1 to Ctrl+3, and with a note when the row is only
// the same monster's other page.
QString Heading(const WorkModel& work, const SimilarRow& row, int place) {
  const QString key = place < KeyedRows ? QStringLiteral("Ctrl+%1").arg(place + 1) : QString();
  QString heading = RowHeading(work, key, row.monster, row.page, row.percent);
  if (row.otherPageOnly) heading += QStringLiteral(" · другая страница этого монстра");
  if (row.numbersDiffer) heading += QStringLiteral(" · числа отличаются");
  if (!row.source.isEmpty()) heading += QStringLiteral(" · ") + row.source;
  return heading;
}

QString RowHtml(const WorkModel& work, const SimilarRow& row, int place) {
  return QStringLiteral("<b>%1</b><br><span>%2</span><br>%3")
      .arg(Escaped(Heading(work, row, place)), DiffHtml(row.diff), Escaped(AnsiToUnicode(row.russian)));
}

// What a reader of the screen hears, and the tests read.
QString RowText(const WorkModel& work, const SimilarRow& row, int place) {
  return Heading(work, row, place) + QLatin1Char('\n') + AnsiToUnicode(row.russian);
}

// Copies each monster's male and female English on the GUI thread, so the background builds work
// on their own array and never read the work.
PageTexts GameEnglish(const WorkModel& work) {
  PageTexts english;
  for (int i = 0; i < MonsterCount; ++i)
    english[size_t(i)] = {work.Record(i).Text_Eng_Male, work.Record(i).Text_Eng_Female};
  return english;
}

// Wraps the work's Russian texts as a memory. It is made afresh on each fill, so newly accepted
// texts are seen.
TextMemory WorkMemory(const WorkModel& work) {
  TextMemory memory;
  for (int i = 0; i < MonsterCount; ++i)
    memory.russian[size_t(i)] = {work.Record(i).Text_Rus_Male, work.Record(i).Text_Rus_Female};
  return memory;
}

}  // namespace

SimilarPanel::SimilarPanel(const WorkModel& work, QWidget* parent)
    : QDockWidget(QStringLiteral("Похожие тексты"), parent), work_(work) {}

void SimilarPanel::setVisible(bool visible) {
  // Only showing builds, and only after the window has been painted; a panel that is never shown
  // keeps list_ and sentences_ null.
  if (visible) BuildWhenPainted(*window(), *this, [this] { Build(); });
  QDockWidget::setVisible(visible);
}

void SimilarPanel::Build() {
  // list_ marks a finished build, so later calls return here.
  if (list_) return;
  auto* splitter = new QSplitter(Qt::Vertical, this);
  auto* list = new MatchList(splitter);
  list_ = list;
  list_->setObjectName(QStringLiteral("List_Similar"));
  list_->setAccessibleName(windowTitle());
  list_->setItemDelegate(new RichTextDelegate(list_));
  list_->setResizeMode(QListView::Adjust);
  list_->setWordWrap(true);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setAlternatingRowColors(true);
  // A row's heading, its marked words and the start of its text at least,
  // beside a panel above it.
  list_->setMinimumHeight(5 * list_->fontMetrics().lineSpacing() + 8 + 2 * list_->frameWidth());
  list->rowTaken = [this](int row) {
    if (row >= 0 && row < rows_.size() && taken) taken(rows_[row].russian);
  };
  sentences_ = new SentenceList(work_, splitter);
  sentences_->taken = [this](const AnsiString& russian) {
    if (sentenceTaken) sentenceTaken(russian);
  };
  splitter->addWidget(list_);
  splitter->addWidget(sentences_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  setWidget(splitter);
  const WorkModel& work = work_;
  // Both signals only schedule; the refill waits for the event loop, so a burst of changes fills
  // the list once.
  connect(&work, &WorkModel::currentChanged, this, &SimilarPanel::Schedule);
  connect(&work, &WorkModel::textsChanged, this, &SimilarPanel::Schedule);
  // If the panel was already shown when the deferred build ran, showEvent found list_ null and
  // skipped Start, so Start runs here.
  if (isVisible()) Start();
}

// An index or memories still being made go on over their own values; what
// they make is dropped with the watchers.
SimilarPanel::~SimilarPanel() = default;

void SimilarPanel::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  if (list_) Start();
}

void SimilarPanel::Start() {
  if (!index_ && !builder_) BuildIndex();
  sentences_->Build(GameEnglish(work_));
  // Reading the stored paths sets sourcesRead_, so this runs at most once.
  if (!sourcesRead_) {
    ReadStoredSources();
    LoadMemories();
  }
  // Schedule is used rather than Fill: while the index builds, MakeCurrent returns at once, and
  // the build's handler fills when it ends.
  Schedule();
}

void SimilarPanel::ReadStoredSources() {
  if (sourcesRead_) return;
  sourcesRead_ = true;
  sources_ = StoredMemories();
}

QStringList SimilarPanel::Sources() {
  ReadStoredSources();
  return sources_;
}

void SimilarPanel::AddSources(const QStringList& paths) {
  ReadStoredSources();
  bool added = false;
  // Duplicates within paths collapse. The first copy is appended; a later copy is then found in
  // sources_ and only clears a failed mark.
  for (const QString& path : paths) {
    if (path.isEmpty()) continue;
    // One that could not be read, attached again, is read again (and
    // reported again when it still cannot be).
    if (sources_.contains(path)) {
      added = failed_.remove(path) || added;
      continue;
    }
    sources_.append(path);
    added = true;
  }
  // With nothing new, the settings are not written and no read starts.
  if (!added) return;
  StoreMemories(sources_);
  LoadMemories();
}

void SimilarPanel::RemoveSource(const QString& path) {
  ReadStoredSources();
  // removeAll returns how many entries were removed, so zero means the path was not attached. No
  // file needs reading here, so UseMemories refills at once.
  if (!sources_.removeAll(path)) return;
  loaded_.remove(path);
  failed_.remove(path);
  StoreMemories(sources_);
  UseMemories();
}

void SimilarPanel::LoadMemories() {
  // Only one read runs at a time. A request during a read sets loadAgain_, and the finished
  // handler then reads whatever is neither loaded nor failed.
  if (loader_) {
    loadAgain_ = true;
    return;
  }
  QStringList wanted;
  for (const QString& path : std::as_const(sources_))
    if (!loaded_.contains(path) && !failed_.contains(path)) wanted.append(path);
  if (wanted.isEmpty()) {
    emit memoriesRead();
    return;
  }
  // Read into values of the task's own; the work is not touched.
  loader_ = new QFutureWatcher<QList<MemoryRead>>(this);
  // wanted is captured by value, which pairs read[i] with wanted[i].
  connect(loader_, &QFutureWatcherBase::finished, this, [this, wanted] {
    QList<MemoryRead> read = loader_->result();
    loader_->deleteLater();
    loader_ = nullptr;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
      const QString& path = wanted[i];
      MemoryRead& memory = read[i];
      if (!sources_.contains(path)) continue;  // detached meanwhile
      // A problem is shown only for a path not yet in failed_. A path with no memory goes into
      // failed_, which keeps later calls from asking for it again until AddSources clears it.
      if (!memory.problem.isEmpty() && !failed_.contains(path) && notice) notice(memory.problem);
      if (memory.memory)
        loaded_.insert(path, std::move(*memory.memory));
      else
        failed_.insert(path);
    }
    UseMemories();
    // memoriesRead is held back while another read is due.
    if (std::exchange(loadAgain_, false))
      LoadMemories();
    else
      emit memoriesRead();
  });
  loader_->setFuture(QtConcurrent::run([wanted, &work = work_] {
    QList<MemoryRead> read;
    for (const QString& path : wanted) read.append(ReadMemory(work, path));
    return read;
  }));
}

void SimilarPanel::UseMemories() {
  // Rebuilt from scratch so the order follows sources_; paths that failed, are still unread or
  // were removed are absent.
  memories_.clear();
  for (const QString& path : std::as_const(sources_))
    if (const auto memory = loaded_.constFind(path); memory != loaded_.cend()) memories_.append(*memory);
  // Without the index, or while hidden, the rows wait; Start or the build's handler fills them
  // later.
  if (index_ && list_ && isVisible()) Fill();
}

void SimilarPanel::BuildIndex() {
  ShowPlaceholder(QStringLiteral("Похожие тексты подбираются…"));
  // The English texts do not change while the program runs: the copy is
  // the task's own, the table is not read from it.
  builder_ = new QFutureWatcher<std::shared_ptr<const SimilarTexts>>(this);
  connect(builder_, &QFutureWatcherBase::finished, this, [this] {
    index_ = builder_->result();
    builder_->deleteLater();
    builder_ = nullptr;
    // An empty shown_ makes Fill see another description, so englishSentence_ returns to -1 and
    // the sentence rows start from all sentences.
    shown_ = {};
    Fill();
  });
  builder_->setFuture(QtConcurrent::run(
      [english = GameEnglish(work_)] { return std::shared_ptr<const SimilarTexts>(std::make_shared<SimilarTexts>(english)); }));
}

void SimilarPanel::Schedule() {
  // The flag is cleared inside the queued call, before MakeCurrent, so a change made during the
  // fill schedules a new one.
  if (scheduled_ || !list_ || !isVisible()) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        MakeCurrent();
      },
      Qt::QueuedConnection);
}

void SimilarPanel::MakeCurrent() {
  if (!index_ || !list_ || !isVisible()) return;
  // Example: going from the male to the female page of one monster changes only male and refills;
  // a newly accepted text on the same page changes textsRevision.
  const Shown now{work_.CurrentMonster(), work_.MalePage(), work_.TextsRevision()};
  if (now != shown_) Fill();
}

void SimilarPanel::Fill() {
  if (!index_) return;
  const WorkModel& work = work_;
  const Shown before = shown_;
  shown_ = {work.CurrentMonster(), work.MalePage(), work.TextsRevision()};
  // On another description the cursor is on none of its sentences yet.
  if (before.monster != shown_.monster || before.male != shown_.male) englishSentence_ = -1;
  rows_ = index_->Find(shown_.monster, shown_.male ? TextPage::Male : TextPage::Female, WorkMemory(work), memories_);
  list_->clear();
  if (rows_.isEmpty()) {
    ShowPlaceholder(QStringLiteral("Похожих переведённых текстов нет"));
  } else {
    for (int place = 0; place < rows_.size(); ++place) {
      auto* item = new QListWidgetItem(RowText(work_, rows_[place], place), list_);
      item->setData(HtmlRole, RowHtml(work_, rows_[place], place));
    }
    list_->setCurrentRow(0);
  }
  FillSentences();
  emit filled();
}

void SimilarPanel::FillSentences() {
  sentences_->Show(shown_.monster, shown_.male ? TextPage::Male : TextPage::Female, englishSentence_, WorkMemory(work_),
                   memories_);
}

void SimilarPanel::FollowEnglishSentence(int sentence) {
  if (!index_ || !list_ || !isVisible()) return;
  // MakeCurrent runs first, so after a page change the comparison is against the reset
  // englishSentence_; the sentence list refills only when the sentence really differs.
  MakeCurrent();
  if (sentence == englishSentence_) return;
  englishSentence_ = sentence;
  FillSentences();
}

std::optional<AnsiString> SimilarPanel::SentenceMatch(int place) {
  if (!isVisible() || !sentences_) return std::nullopt;
  MakeCurrent();
  return sentences_->RussianAt(place);
}

void SimilarPanel::ShowPlaceholder(const QString& text) {
  list_->clear();
  auto* item = new QListWidgetItem(text, list_);
  item->setFlags(Qt::NoItemFlags);
}

std::optional<AnsiString> SimilarPanel::Match(int place) {
  if (!isVisible()) return std::nullopt;
  // Refills at once if a change is still waiting in Schedule, so a key pressed right after moving
  // takes the new page's match.
  MakeCurrent();
  if (!index_ || place < 0 || place >= rows_.size()) return std::nullopt;
  return rows_[place].russian;
}

SimilarPanel* AddSimilarPanel(WorkModel& work, PanelHost& panels, EditorView& view, QAction* toggle,
                              const QList<QPlainTextEdit*>& englishPanes) {
  auto* panel = new SimilarPanel(work, &panels.Window());
  QAction* shown = panels.AddPanel(panel, QStringLiteral("similar"));
  if (toggle) {
    // The menu item runs its command (the toggle) and shows the panel's state.
    toggle->setCheckable(true);
    toggle->setChecked(shown->isChecked());
    QObject::connect(shown, &QAction::toggled, toggle, &QAction::setChecked);
  }
  panel->taken = [&view](const AnsiString& russian) { TakeText(view, russian); };
  panel->sentenceTaken = [&view](const AnsiString& russian) { InsertText(view, russian); };
  // The sentence rows follow the cursor of the English pane the translator
  // is in (its text the same sentences as the game's, line breaks aside).
  for (QPlainTextEdit* memo : englishPanes)
    QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, panel, [panel, memo] {
      // Cursor moves in a pane without focus are ignored.
      if (!memo->hasFocus()) return;
      panel->FollowEnglishSentence(
          int(SentenceAt(SplitSentences(memo->toPlainText()), memo->textCursor().position())));
    });
  panel->notice = [&view](const QString& text) { view.ShowNotice(text); };
  return panel;
}

void AttachMemories(SimilarPanel& panel, const QStringList& paths) {
  if (paths.isEmpty()) return;
  panel.AddSources(paths);
  if (!panel.isVisible()) panel.toggleViewAction()->trigger();
}

void DetachMemories(QWidget& parent, EditorView& view, SimilarPanel& panel) {
  // Sources reads the stored paths even if the panel has never been shown.
  if (panel.Sources().isEmpty()) {
    view.ShowNotice(QStringLiteral("Нет подключённой памяти"));
    return;
  }
  QDialog dialog(&parent);
  dialog.setObjectName(QStringLiteral("MemoriesDialog"));
  dialog.setWindowTitle(QStringLiteral("Отключить память"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("List_Memories"));
  list->setAccessibleName(QStringLiteral("Подключённая память"));
  for (const QString& path : panel.Sources()) {
    auto* item = new QListWidgetItem(QDir::toNativeSeparators(path), list);
    // The raw path is kept in UserRole because the shown text uses native separators, while
    // RemoveSource compares exact strings.
    item->setData(Qt::UserRole, path);
  }
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* detach = buttons->addButton(QStringLiteral("Отключить"), QDialogButtonBox::ActionRole);
  detach->setObjectName(QStringLiteral("Btn_Detach"));
  detach->setDefault(true);
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Each click detaches the current row and deletes its item, and the dialog closes once the list
  // is empty. The reference captures stay valid because exec blocks until the dialog ends.
  QObject::connect(detach, &QPushButton::clicked, &dialog, [&] {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    panel.RemoveSource(item->data(Qt::UserRole).toString());
    delete item;
    if (list->count() == 0) dialog.accept();
  });
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  dialog.resize(480, 240);
  dialog.exec();
}
