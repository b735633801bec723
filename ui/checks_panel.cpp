/*
 * Runs translation checks over the monsters' male and female Russian pages and the author's note,
 * and lists the findings in a dock panel. Findings are kept per slot (the note, then two per
 * monster) in slots_, with ё findings in yo_, which a thread recomputes over a copy of the texts.
 * Edits only mark slots stale and start a zero-delay timer, so a burst of changes ends in one
 * Update, which rechecks the stale slots or everything. Refill then merges, filters by skip list,
 * review state and chosen check, and fills the model. The widgets are built lazily on first
 * showing.
 */
#include "ui/checks_panel.h"

#include "edit/user_terms.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "checks/word_counts.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/editor_view.h"
#include "edit/navigation_view.h"
#include "edit/journal_keeper.h"
#include "platform/code_page.h"
#include "platform/messages.h"
#include "spell/spell_engine.h"
#include "ui/monster_grid.h"
#include "ui/panels.h"
#include "ui/text_marks.h"

namespace {

// Slot 0 is the note whatever the monster; monster m's male page is 1 + 2m and its female page 2 +
// 2m, so monster 3's female page is slot 8.
int SlotOf(int monster, Page page) {
  if (page == Page::Note) return 0;
  return 1 + 2 * monster + (page == Page::Female ? 1 : 0);
}

// Orders findings within one page by check, then by position.
bool FindingBefore(const Finding& a, const Finding& b) {
  return std::tie(a.check, a.start) < std::tie(b.check, b.start);
}

// The line of text round [start, start + length), cut to a few dozen
// characters either side ("…" where cut).
QString ContextOf(const QString& text, qsizetype start, qsizetype length) {
  constexpr qsizetype Before = 30;
  constexpr qsizetype After = 50;
  // Clamped into the text, so a finding past the end still yields an excerpt.
  start = qBound(qsizetype(0), start, text.size());
  // The search starts at start − 1 so that a newline right at start ends the previous line instead
  // of this one; lineStart becomes one past that newline, or 0 when there is none.
  qsizetype lineStart = start == 0 ? -1 : text.lastIndexOf(QLatin1Char('\n'), start - 1);
  lineStart = lineStart < 0 ? 0 : lineStart + 1;
  // The line ends at the first CR from start, else at the first LF, else at the text's end.
  qsizetype lineEnd = text.indexOf(QLatin1Char('\r'), start);
  if (lineEnd < 0) lineEnd = text.indexOf(QLatin1Char('\n'), start);
  if (lineEnd < 0) lineEnd = text.size();
  // Example: a finding at 100, length 5, on a line running from 40 to 300 gives from 70 and to
  // 155, both inside the line, so an ellipsis goes on each side.
  const qsizetype from = qMax(lineStart, start - Before);
  const qsizetype to = qMax(from, qMin(lineEnd, start + length + After));
  QString line = text.mid(from, to - from);
  line.replace(QLatin1Char('\t'), QLatin1Char(' '));
  if (from > lineStart) line.prepend(QChar(0x2026));
  if (to < lineEnd) line.append(QChar(0x2026));
  return line;
}

// Column order matches the header titles and the widths set in Build.
enum Column { ColumnRow, ColumnMonster, ColumnPage, ColumnCheck, ColumnMessage, ColumnText, ColumnCount };

}  // namespace

// The listed findings as a table for the view; reset whole on every change,
// which for a few thousand rows costs well under a millisecond.
class FindingsModel : public QAbstractTableModel {
 public:
  // work_ refers to the panel's own copy of the texts; Build parents the model to that panel.
  FindingsModel(const WorkTexts& work, QObject* parent) : QAbstractTableModel(parent), work_(work) {}

  void Set(QList<Finding> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const QList<Finding>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[ColumnCount] = {"№", "Монстр", "Страница", "Проверка", "Замечание", "Текст"};
    return QString::fromUtf8(titles[section]);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const Finding& f = rows_[index.row()];
    // A monster index outside the work marks a note finding, whose cells take the note's values.
    const MonsterTexts* m = f.monster >= 0 && f.monster < work_.monsters.size() ? &work_.monsters[f.monster] : nullptr;
    switch (index.column()) {
      case ColumnRow: return m ? QVariant(RowOfMonster(f.monster)) : QVariant(QString());
      case ColumnMonster:
        if (!m) return QStringLiteral("От автора");
        // Falls back to the English name while the Russian one is blank.
        return m->russianName.trimmed().isEmpty() ? m->englishName : m->russianName;
      case ColumnPage:
        return f.page == Page::Note ? QStringLiteral("От автора")
                                    : f.page == Page::Male ? QStringLiteral("Male") : QStringLiteral("Female");
      case ColumnCheck: return CheckTitle(f.check);
      case ColumnMessage: return f.message;
      case ColumnText: {
        // The excerpt comes from the texts as of the last check, the same text that the finding's
        // start and length refer to.
        const QString& text = !m ? work_.note : f.page == Page::Male ? m->russianMale : m->russianFemale;
        return ContextOf(text, f.start, f.length);
      }
    }
    return {};
  }

 private:
  const WorkTexts& work_;
  QList<Finding> rows_;
};

ChecksPanel::ChecksPanel(const ChecksPanelInputs& inputs)
    : QDockWidget(QStringLiteral("Проверка переводов")),
      in_(inputs),
      yoWatcher_(new QFutureWatcher<QList<Finding>>(this)) {
  // The folder is the journal's default until SetDataFolder gives another; the watcher is parented
  // to the panel and sends each finished ё run to YoDone.
  dataFolder_ = JournalKeeper::DefaultFolder();
  connect(yoWatcher_, &QFutureWatcherBase::finished, this, &ChecksPanel::YoDone);
}

void ChecksPanel::setVisible(bool visible) {
  // Build is handed over on every showing; the model_ guard in Build keeps it to one build.
  if (visible) BuildWhenPainted(in_.window, *this, [this] { Build(); });
  QDockWidget::setVisible(visible);
}

void ChecksPanel::Build() {
  if (model_) return;
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  Label_Words = new QLabel(body);
  Label_Words->setObjectName(QStringLiteral("Label_Words"));
  // A small table, not wrapped lines: its height is the same at any width
  // the panel gets, so the window can keep room for it.
  Label_Words->setTextFormat(Qt::RichText);
  Label_Words->setToolTip(QStringLiteral("Слова английских текстов: всего, в переведённых текстах и осталось"));
  layout->addWidget(Label_Words);

  auto* row = new QHBoxLayout;
  Combo_Check = new QComboBox(body);
  Combo_Check->setObjectName(QStringLiteral("Combo_Check"));
  Combo_Check->setAccessibleName(QStringLiteral("Какие замечания показывать"));
  // Item 0 carries −1, meaning every check, and item i + 1 carries check i; Refill writes their
  // texts with counts.
  Combo_Check->addItem(QString(), -1);
  for (int i = 0; i < CheckCount; ++i) Combo_Check->addItem(QString(), i);
  row->addWidget(Combo_Check, 1);
  Check_NeedsReview = new QCheckBox(QStringLiteral("Только «Требует &проверки»"), body);
  Check_NeedsReview->setObjectName(QStringLiteral("Check_NeedsReview"));
  Check_NeedsReview->setToolTip(QStringLiteral("Показывать замечания только к описаниям, которые требуют проверки"));
  Btn_Skip = new QPushButton(QStringLiteral("&Пропустить"), body);
  Btn_Skip->setObjectName(QStringLiteral("Btn_Skip"));
  Btn_Skip->setToolTip(QStringLiteral("Больше не показывать это замечание, пока текст не изменится (Delete)"));
  row->addWidget(Btn_Skip);
  layout->addLayout(row);
  layout->addWidget(Check_NeedsReview);

  model_ = new FindingsModel(work_, this);
  List = new QTreeView(body);
  List->setObjectName(QStringLiteral("List_Findings"));
  List->setAccessibleName(QStringLiteral("Замечания"));
  List->setModel(model_);
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setContextMenuPolicy(Qt::CustomContextMenu);
  List->header()->setStretchLastSection(true);
  List->setColumnWidth(ColumnRow, 40);
  List->setColumnWidth(ColumnMonster, 110);
  List->setColumnWidth(ColumnPage, 60);
  List->setColumnWidth(ColumnCheck, 120);
  List->setColumnWidth(ColumnMessage, 220);
  // The filter catches Enter on the list and turns it into GoTo.
  List->installEventFilter(this);
  // Never squeezed below eight findings: the window gives the panel that
  // much height beside a panel below it. A row's height is the style's,
  // known once there is a row; until then a guess near it.
  const auto keepRows = [this] {
    const int row = List->model()->rowCount() > 0 ? List->sizeHintForRow(0) : List->fontMetrics().height() + 4;
    const int least = List->header()->sizeHint().height() + VisibleFindings * row +
                      List->horizontalScrollBar()->sizeHint().height() + 2 * List->frameWidth();
    if (least != List->minimumHeight()) List->setMinimumHeight(least);
  };
  keepRows();
  // Run again on every reset, since the real row height is known only once a row exists.
  connect(model_, &QAbstractItemModel::modelReset, this, keepRows);
  layout->addWidget(List, 1);
  setWidget(body);

  auto* skip = new QAction(QStringLiteral("&Пропустить"), List);
  skip->setObjectName(QStringLiteral("Action_Skip"));
  skip->setShortcut(QKeySequence(Qt::Key_Delete));
  // With a widget shortcut, Delete skips only while the list has focus.
  skip->setShortcutContext(Qt::WidgetShortcut);
  List->addAction(skip);
  const auto skipCurrent = [this] {
    if (List->currentIndex().isValid()) Skip(List->currentIndex().row());
  };
  connect(skip, &QAction::triggered, this, skipCurrent);
  connect(Btn_Skip, &QPushButton::clicked, this, skipCurrent);
  connect(List, &QWidget::customContextMenuRequested, this, [this, skip](const QPoint& pos) {
    const QModelIndex at = List->indexAt(pos);
    if (!at.isValid()) return;
    // Made current before the menu opens, because the shared skip action works on the current row.
    List->setCurrentIndex(at);
    QMenu menu;
    QAction* go = menu.addAction(QStringLiteral("П&ерейти"));
    menu.addAction(skip);
    if (menu.exec(List->viewport()->mapToGlobal(pos)) == go) GoTo(at.row());
  });
  connect(List, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) { GoTo(at.row()); });
  // Changing a filter only refills the list; nothing is checked again.
  connect(Combo_Check, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
  connect(Check_NeedsReview, &QCheckBox::toggled, this, [this] { Refill(); });

  pending_ = new QTimer(this);
  pending_->setSingleShot(true);
  // Single-shot with zero delay: all change signals in one pass of the event loop end in one
  // Update.
  pending_->setInterval(0);
  connect(pending_, &QTimer::timeout, this, &ChecksPanel::Update);
  const auto schedule = [this] {
    // While the panel is hidden or not started, the stale marks just accumulate; a later showing
    // starts the update.
    if (isVisible() && started_) pending_->start();
  };
  WorkModel& work = in_.work;
  connect(&work, &WorkModel::textsChanged, this, [this, schedule](int index) {
    // AllRecords, or any index outside the work, counts as a change to every record.
    if (index == WorkModel::AllRecords || index < 0 || index >= MonsterCount)
      allStale_ = true;
    else
      staleRecords_.insert(index);
    // Any change to a text also makes the work-wide ё check stale.
    yoStale_ = true;
    schedule();
  });
  connect(&work, &WorkModel::noteChanged, this, [this, schedule] {
    noteStale_ = true;
    yoStale_ = true;
    schedule();
  });
  // Another glossary is another terms check of every page.
  if (in_.terms)
    connect(in_.terms, &UserTerms::changed, this, [this, schedule] {
      // Only allStale_ is set, because CheckAll recomputes the ё findings itself.
      allStale_ = true;
      schedule();
    });
  // The dictionary loads after the window appears: once it is there, the
  // names are looked for in their case forms too.
  if (in_.marks)
    connect(in_.marks, &TextMarks::spellingLoaded, this, [this, schedule] {
      // A context already built with the engine gains nothing from the load, so no recheck is
      // scheduled.
      if (contextWithEngine_) return;
      allStale_ = true;
      schedule();
    });
  // Shown at start-up (as it was left), the panel waits for the window's
  // first paint, which SetDataFolder follows: the whole work is checked then.
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool shown) {
    if (shown && started_) pending_->start();
  });
  // No check has run yet, so slots_ is empty, the list stays empty and every count reads zero.
  Refill();
  if (isVisible() && started_) pending_->start();
}

// A ё check still running goes on over its own copy of the texts; its
// result is dropped with the watcher.
ChecksPanel::~ChecksPanel() = default;

void ChecksPanel::SetDataFolder(const QString& folder) {
  // Another folder means another skip list, read by the next Update.
  if (folder != dataFolder_) skipsRead_ = false;
  dataFolder_ = folder;
  started_ = true;
  // pending_ exists only after Build, and Build starts the timer itself when the panel is visible
  // and started.
  if (isVisible() && pending_) pending_->start();
}

QString ChecksPanel::SkipListFile() const { return SkipListPath(dataFolder_, QDir::currentPath()); }

const QList<Finding>& ChecksPanel::Listed() const {
  static const QList<Finding> none;
  // Before Build there is no model, so an empty list is returned.
  return model_ ? model_->Rows() : none;
}

void ChecksPanel::ShowOrHide() {
  // A visible panel is hidden only when its list has focus, and focus goes back to the grid;
  // otherwise the panel is built, shown, brought up to date and focused.
  if (isVisible() && List && List->hasFocus()) {
    hide();
    in_.view.FocusGrid();
    return;
  }
  started_ = true;
  Build();
  show();
  raise();
  Flush();
  List->setFocus();
  // Selects the first finding when none is current, so Enter and Delete act at once.
  if (!List->currentIndex().isValid() && model_->rowCount() > 0) List->setCurrentIndex(model_->index(0, 0));
}

void ChecksPanel::Flush() {
  Build();
  pending_->stop();
  Update();
  // The finished signal arrives only through the event loop, so YoDone is called directly after
  // waiting; the loop repeats while YoDone starts a further run.
  while (yoRunning_) {
    yoWatcher_->waitForFinished();
    YoDone();
  }
}

void ChecksPanel::StartYo() {
  if (yoRunning_) {
    yoAgain_ = true;
    return;
  }
  yoRunning_ = true;
  // Each run is stamped with a new generation; a full check raises yoGeneration_ and so outdates
  // the run.
  yoStarted_ = ++yoGeneration_;
  // The init-capture copies work_, so the thread never reads texts that the panel changes
  // meanwhile.
  yoWatcher_->setFuture(QtConcurrent::run([work = work_] { return CheckYo(work); }));
}

void ChecksPanel::YoDone() {
  // Both the finished signal and Flush call this; the yoRunning_ guard turns the second call into
  // a no-op.
  if (!yoRunning_ || !yoWatcher_->isFinished()) return;
  yoRunning_ = false;
  // The result is taken only if no full check ran since the start and no change asked for a rerun;
  // otherwise it describes old texts and is dropped.
  if (yoStarted_ == yoGeneration_ && !yoAgain_) {
    yo_ = yoWatcher_->result();
    Refill();
  }
  if (yoAgain_) {
    yoAgain_ = false;
    StartYo();
  }
}

void ChecksPanel::ReadRecord(int index) {
  // Only the Russian texts are read again; names and English texts come from CheckAll alone.
  const MonsterRecord& r = in_.work.Record(index);
  MonsterTexts& m = work_.monsters[index];
  m.russianMale = AnsiToUnicode(r.Text_Rus_Male);
  m.russianFemale = AnsiToUnicode(r.Text_Rus_Female);
}

void ChecksPanel::CheckSlot(int slot) {
  QList<Finding>& out = slots_[size_t(slot)];
  if (slot == 0) {
    out = CheckPage(*context_, -1, Page::Note, QStringView(), work_.note);
    return;
  }
  // Inverse of SlotOf: slot 8 gives index 3 and (8 − 1) % 2 = 1, the female page.
  const int index = (slot - 1) / 2;
  const bool male = (slot - 1) % 2 == 0;
  const MonsterTexts& m = work_.monsters[index];
  // The description the game handles by itself is not the translator's.
  if (index == FixedMonster) {
    out.clear();
    return;
  }
  out = male ? CheckPage(*context_, index, Page::Male, m.englishMale, m.russianMale)
             : CheckPage(*context_, index, Page::Female, m.englishFemale, m.russianFemale);
}

void ChecksPanel::CheckAll() {
  // Sized before the context is built, because the context is given the monster list.
  work_.monsters.resize(MonsterCount);
  englishWords_.assign(MonsterCount, {0, 0});
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& r = in_.work.Record(i);
    MonsterTexts& m = work_.monsters[i];
    m.englishName = AnsiToUnicode(r.Name_Eng);
    m.russianName = AnsiToUnicode(r.Name_Rus);
    m.englishMale = AnsiToUnicode(r.Text_Eng_Male);
    m.englishFemale = AnsiToUnicode(r.Text_Eng_Female);
    ReadRecord(i);
    // The English texts never change after start-up: counted here once per
    // whole check, summed on every change.
    englishWords_[size_t(i)] = {WordCount(m.englishMale), WordCount(m.englishFemale)};
  }
  work_.note = AnsiToUnicode(in_.work.Note());
  SpellEngine* engine = in_.marks ? in_.marks->Engine() : nullptr;
  // The spelling engine is used only when it is present and on; contextWithEngine_ records which,
  // so that spellingLoaded rechecks only a context built without it.
  const bool engineOn = engine && engine->IsOn();
  context_ = std::make_unique<CheckContext>(work_.monsters, engineOn ? engine : nullptr);
  if (in_.terms) context_->SetTerms(in_.terms->Glossary());
  contextWithEngine_ = engineOn;
  // One slot for the note plus two per monster, in SlotOf order.
  slots_.assign(1 + 2 * MonsterCount, {});
  for (int slot = 0; slot < int(slots_.size()); ++slot) CheckSlot(slot);
  // Here the ё check runs on this thread, so a full check leaves no ё run pending.
  yo_ = CheckYo(work_);
}

void ChecksPanel::Update() {
  // The skip list is read lazily, once per data folder.
  if (!skipsRead_) LoadSkips();
  if (allStale_) {
    // Outdates any ё run still going, since CheckAll computes yo_ itself.
    ++yoGeneration_;
    CheckAll();
  } else {
    if (noteStale_) {
      work_.note = AnsiToUnicode(in_.work.Note());
      CheckSlot(0);
    }
    for (int index : std::as_const(staleRecords_)) {
      ReadRecord(index);
      CheckSlot(SlotOf(index, Page::Male));
      CheckSlot(SlotOf(index, Page::Female));
    }
    // Their ё findings come back with the check across the work, which
    // takes too long for the event loop (a scan of every text): it runs on
    // a thread of its own over a copy of the texts.
    if (!staleRecords_.isEmpty() || noteStale_)
      yo_.removeIf([this](const Finding& f) {
        // Note findings carry a negative monster, so they go with the note.
        return f.monster < 0 ? noteStale_ : staleRecords_.contains(f.monster);
      });
    if (yoStale_) StartYo();
  }
  // Cleared only after the work, so a partial pass still sees every mark set before it.
  allStale_ = noteStale_ = yoStale_ = false;
  staleRecords_.clear();
  Refill();
}

const QString& ChecksPanel::RussianOf(const Finding& f) const {
  // Note findings, and any with a negative monster, point into the note.
  if (f.page == Page::Note || f.monster < 0) return work_.note;
  const MonsterTexts& m = work_.monsters[f.monster];
  return f.page == Page::Male ? m.russianMale : m.russianFemale;
}

void ChecksPanel::ReviewChanged() {
  // Refilled only when the review filter is on, since otherwise the review state changes nothing
  // listed.
  if (model_ && Check_NeedsReview->isChecked()) Refill();
}

void ChecksPanel::Refill() {
  // Where the list stood, to stand there again (or at the next finding).
  Finding at;
  bool hadCurrent = false;
  if (const QModelIndex current = List->currentIndex(); current.isValid() && current.row() < Listed().size()) {
    at = Listed()[current.row()];
    hadCurrent = true;
  }
  std::array<int, CheckCount> counts{};
  QList<Finding> listed;
  const int only = Combo_Check->currentData().toInt();
  // The review filter applies only when a needsReview callback is set.
  const bool reviewOnly = Check_NeedsReview->isChecked() && needsReview;
  QHash<int, QList<Finding>> yoOf;
  for (const Finding& f : std::as_const(yo_)) yoOf[SlotOf(f.monster, f.page)].append(f);
  for (int slot = 0; slot < int(slots_.size()); ++slot) {
    QList<Finding> page = slots_[size_t(slot)];
    if (const auto yo = yoOf.constFind(slot); yo != yoOf.cend()) {
      page += *yo;
      // The merged page is sorted again by check and position so that ё findings fall in among the
      // others; the stable sort keeps equal keys in order.
      std::stable_sort(page.begin(), page.end(), FindingBefore);
    }
    // The text's hash once per page, not once per finding.
    const bool skipping = !skipsDamaged_ && !skips_.IsEmpty() && !page.isEmpty();
    // All findings of a page share its text, so the first one's text serves for all. A skip
    // matches only while the text hashes the same, so any edit to the page brings its skipped
    // findings back.
    const QByteArray hash = skipping ? TextHash(RussianOf(page.front())) : QByteArray();
    for (const Finding& f : std::as_const(page)) {
      if (skipping && skips_.Contains({f.monster, f.page, f.check, hash})) continue;
      // Under the review filter, note findings are never listed.
      if (reviewOnly && (f.page == Page::Note || !needsReview(f.monster, f.page == Page::Female))) continue;
      // Counted before the check filter, so each combo item shows its own count whatever item is
      // chosen.
      ++counts[size_t(f.check)];
      if (only < 0 || int(f.check) == only) listed.append(f);
    }
  }
  int total = 0;
  for (int i = 0; i < CheckCount; ++i) {
    total += counts[size_t(i)];
    Combo_Check->setItemText(i + 1, QStringLiteral("%1: %2").arg(CheckTitle(CheckId(i))).arg(counts[size_t(i)]));
  }
  Combo_Check->setItemText(0, QStringLiteral("Все замечания: %1").arg(total));

  model_->Set(listed);
  if (hadCurrent && !listed.isEmpty()) {
    // Same key as the list's order: slot, then check, then position; the binary search relies on
    // listed being in that order.
    const auto order = [](const Finding& f) { return std::tuple(SlotOf(f.monster, f.page), int(f.check), f.start); };
    const auto it = std::lower_bound(listed.cbegin(), listed.cend(), at,
                                     [&](const Finding& a, const Finding& b) { return order(a) < order(b); });
    // lower_bound gives the old finding's row, or the next finding's row if it is gone, and the
    // last row if nothing follows. A current finding removed by a skip hands the selection to the
    // one after it.
    const int row = it == listed.cend() ? int(listed.size()) - 1 : int(it - listed.cbegin());
    List->setCurrentIndex(model_->index(row, 0));
  }
  // Enabled only when there is something to skip.
  Btn_Skip->setEnabled(!listed.isEmpty());
  ShowWords();
}

void ChecksPanel::ShowWords() {
  // Counts exist only after the first full check.
  if (englishWords_.empty()) {
    Label_Words->clear();
    return;
  }
  WorkWordCounts c;
  for (int i = 0; i < MonsterCount; ++i) {
    if (i == FixedMonster) continue;
    const MonsterTexts& m = work_.monsters[i];
    for (int p = 0; p < 2; ++p) {
      WordCounts& page = p == 0 ? c.male : c.female;
      const qint64 words = englishWords_[size_t(i)][size_t(p)];
      page.english += words;
      ((p == 0 ? m.russianMale : m.russianFemale).isEmpty() ? page.left : page.translated) += words;
    }
  }
  c.all = {c.male.english + c.female.english, c.male.translated + c.female.translated, c.male.left + c.female.left};
  const QLocale ru(QLocale::Russian);
  const auto cell = [&](qsizetype n) { return QStringLiteral("<td align=right>&nbsp;&nbsp;%1</td>").arg(ru.toString(n)); };
  const auto row = [&](const QString& title, const WordCounts& w) {
    return QStringLiteral("<tr><td>%1</td>%2%3%4</tr>")
        .arg(title, cell(w.english), cell(w.translated), cell(w.left));
  };
  Label_Words->setText(QStringLiteral("Слов в английских текстах:<table cellspacing=0 cellpadding=0><tr><td></td>"
                                      "<td align=right>&nbsp;&nbsp;всего</td><td align=right>&nbsp;&nbsp;переведено</td>"
                                      "<td align=right>&nbsp;&nbsp;осталось</td></tr>") +
                       row(QStringLiteral("Все"), c.all) + row(QStringLiteral("Male"), c.male) +
                       row(QStringLiteral("Female"), c.female) + QStringLiteral("</table>"));
}

void ChecksPanel::LoadSkips() {
  // Marked read before reading, so a failed read is not retried on every Update, only after the
  // folder changes.
  skipsRead_ = true;
  SkipList read;
  QString error;
  const QString path = SkipListFile();
  if (ReadSkipList(path, read, error)) {
    skips_ = read;
    skipsDamaged_ = false;
    return;
  }
  // A damaged list counts as empty and is not rewritten here; Skip asks before replacing it.
  skips_ = SkipList();
  skipsDamaged_ = true;
  skipsError_ = error;
  Messages().Show(MessageIcon::Warning,
                  QStringLiteral("Список пропущенных замечаний «%1» не прочитан: %2\n"
                                 "Пропуски не применяются, файл оставлен как есть.")
                      .arg(QDir::toNativeSeparators(path), error));
}

void ChecksPanel::GoTo(int listRow) {
  if (listRow < 0 || listRow >= Listed().size()) return;
  const Finding f = Listed()[listRow];
  // Note findings select their text in the note editor and leave the monster view alone.
  if (f.page == Page::Note || f.monster < 0) {
    if (in_.note) {
      in_.note->setFocus();
      in_.note->setSelection(int(f.start), int(f.length));
    }
    return;
  }
  // While a description is being edited, the view does not move to another monster; a notice is
  // shown instead.
  if (in_.view.IsEditMode() && f.monster != in_.view.CurrentMonster()) {
    in_.navigation.ShowNotice(QStringLiteral("Примите или отмените правку, чтобы перейти к другому монстру"));
    return;
  }
  // Remembered so that GoToNext can step on from here even after the list changes.
  visited_ = f;
  hasVisited_ = true;
  in_.view.MakeMonsterCurrent(f.monster);
  in_.navigation.SetMalePageActive(f.page == Page::Male);
  const Pane pane = f.page == Page::Male ? Pane::RusMale : Pane::RusFemale;
  if (!in_.view.IsEditMode() && in_.edit) in_.edit();
  // The finding's place counts a CR LF as two characters, as the pane's
  // text does before it shows it.
  in_.navigation.SelectInPane(pane, f.start, f.length);
  if (in_.view.IsEditMode()) in_.view.FocusPane(pane);
}

void ChecksPanel::GoToNext(bool forward) {
  if (!isVisible()) {
    started_ = true;
    Build();
    show();
    raise();
  }
  // Flushed first so the search runs over findings for the present texts.
  Flush();
  const QList<Finding>& listed = Listed();
  const auto order = [](const Finding& f) { return std::tuple(SlotOf(f.monster, f.page), int(f.check), f.start); };
  int row = -1;
  if (!hasVisited_) {
    row = listed.isEmpty() ? -1 : forward ? 0 : int(listed.size()) - 1;
  } else if (forward) {
    // Forward takes the first finding after the visited one. Example: with the visited finding
    // still at row 3, forward gives 4 and backward gives 2; if it was fixed and is gone, forward
    // lands on the finding that took its row.
    const auto it = std::upper_bound(listed.cbegin(), listed.cend(), visited_,
                                     [&](const Finding& a, const Finding& b) { return order(a) < order(b); });
    if (it != listed.cend()) row = int(it - listed.cbegin());
  } else {
    const auto it = std::lower_bound(listed.cbegin(), listed.cend(), visited_,
                                     [&](const Finding& a, const Finding& b) { return order(a) < order(b); });
    if (it != listed.cbegin()) row = int(it - listed.cbegin()) - 1;
  }
  // No row means the list is empty or nothing lies beyond the visited finding in that direction.
  if (row < 0) {
    in_.navigation.ShowNotice(listed.isEmpty() ? QStringLiteral("Замечаний нет")
                       : forward        ? QStringLiteral("Дальше замечаний нет")
                                        : QStringLiteral("Раньше замечаний нет"));
    return;
  }
  List->setCurrentIndex(model_->index(row, 0));
  GoTo(row);
}

bool ChecksPanel::Skip(int listRow) {
  if (listRow < 0 || listRow >= Listed().size()) return false;
  // With a damaged list, a skip replaces the whole file, so the user must agree first.
  if (skipsDamaged_ &&
      !Messages().AskYesNo(MessageIcon::Warning,
                           QStringLiteral("Список пропущенных замечаний «%1» повреждён: %2\n"
                                          "Записать вместо него новый? Прежние пропуски будут потеряны.")
                               .arg(QDir::toNativeSeparators(SkipListFile()), skipsError_)))
    return false;
  const Finding f = Listed()[listRow];
  // The new list is written before it is adopted, so a failed write leaves the skips in memory as
  // they were.
  SkipList next = skipsDamaged_ ? SkipList() : skips_;
  // Stored with the page's current text, which is what Refill matches the skip against.
  next.Add(f, RussianOf(f));
  QString error;
  if (!WriteSkipList(SkipListFile(), next, error)) {
    ShowError(QStringLiteral("Не удалось записать список пропущенных замечаний: %1").arg(error));
    return false;
  }
  skips_ = next;
  skipsDamaged_ = false;
  Refill();
  return true;
}

bool ChecksPanel::eventFilter(QObject* watched, QEvent* event) {
  if (List && watched == List && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && List->currentIndex().isValid()) {
      GoTo(List->currentIndex().row());
      // Consumed so the view does not act on the key as well.
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}
