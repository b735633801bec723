#include "ui/similar_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

#include "data/work_model.h"
#include "edit/similar_memories.h"
#include "edit/take_text.h"
#include "platform/code_page.h"
#include "ui/Unit_main.h"
#include "ui/monster_grid.h"
#include "ui/panels.h"

namespace {

constexpr int HtmlRole = Qt::UserRole + 1;
constexpr int Margin = 4;
// Words kept on each side of a differing word; a longer run of equal words
// shows as "…" between them.
constexpr int Context = 3;
// The keys that take the first rows (rows of the command table).
constexpr int KeyedRows = 3;

// Fixed light grounds carry their dark text, whatever the desktop's palette:
// the words taken out too, dark red on light red (6.3:1), since red alone on
// the list's own ground is unreadable on a dark one.
const QString InsertedStyle = QStringLiteral("background-color:#c6efc6; color:#000000;");
const QString RemovedStyle =
    QStringLiteral("background-color:#ffd6d6; color:#a00000; text-decoration:line-through;");
const QString NumberStyle = QStringLiteral("background-color:#ffe08a; color:#000000; font-weight:bold;");

QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// The words that differ, as the translator must change the match's Russian
// text: words to add (current English only) on green, words to take out
// (the match's English only) struck through in red, a differing number on
// yellow; runs of equal words cut to their ends.
QString DiffHtml(const QList<DiffToken>& diff) {
  QString html;
  qsizetype i = 0;
  while (i < diff.size()) {
    const DiffToken& token = diff[i];
    if (token.kind == DiffToken::Kind::Same) {
      qsizetype end = i;
      while (end < diff.size() && diff[end].kind == DiffToken::Kind::Same) ++end;
      const bool first = i == 0, last = end == diff.size();
      const qsizetype head = first ? 0 : Context, tail = last ? 0 : Context;
      if (end - i > head + tail + 1) {
        for (qsizetype k = i; k < i + head; ++k) html += Escaped(diff[k].text);
        html += QStringLiteral("… ");
        for (qsizetype k = end - tail; k < end; ++k) html += Escaped(diff[k].text);
      } else {
        for (qsizetype k = i; k < end; ++k) html += Escaped(diff[k].text);
      }
      i = end;
      continue;
    }
    const bool inserted = token.kind == DiffToken::Kind::Inserted;
    const QString text = inserted ? token.text : token.matchText;
    ++i;
    if (text.isEmpty()) continue;
    const QString word = text.trimmed();
    const QString style = inserted ? (token.number ? NumberStyle : InsertedStyle)
                                   : (token.number ? RemovedStyle + NumberStyle : RemovedStyle);
    html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, Escaped(word));
    html += Escaped(text.mid(text.indexOf(word) + word.size()));
    if (!text.back().isSpace()) html += QLatin1Char(' ');
  }
  return html;
}

QString PageCaption(TextPage page) {
  // As the pages' tabs are captioned.
  return page == TextPage::Male ? QStringLiteral("Male") : QStringLiteral("Female");
}

QString Heading(const SimilarRow& row, int place) {
  QString heading;
  if (place < KeyedRows) heading += QStringLiteral("Ctrl+%1 · ").arg(place + 1);
  heading += QStringLiteral("%1 %2 · %3 · %4 %")
                 .arg(RowOfMonster(row.monster))
                 .arg(AnsiToUnicode(Work().Record(row.monster).Name_Eng), PageCaption(row.page))
                 .arg(row.percent);
  if (row.numbersDiffer) heading += QStringLiteral(" · числа отличаются");
  if (!row.source.isEmpty()) heading += QStringLiteral(" · ") + row.source;
  return heading;
}

QString RowHtml(const SimilarRow& row, int place) {
  return QStringLiteral("<b>%1</b><br><span>%2</span><br>%3")
      .arg(Escaped(Heading(row, place)), DiffHtml(row.diff), Escaped(AnsiToUnicode(row.russian)));
}

// What a reader of the screen hears, and the tests read.
QString RowText(const SimilarRow& row, int place) {
  return Heading(row, place) + QLatin1Char('\n') + AnsiToUnicode(row.russian);
}

// The rows' rich text, wrapped to the list's width.
class RichTextDelegate : public QStyledItemDelegate {
 public:
  explicit RichTextDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString html = index.data(HtmlRole).toString();
    if (html.isEmpty()) return QStyledItemDelegate::paint(painter, option, index);
    // The marks stay readable on the current row: it is framed, not filled.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    const bool selected = item.state & QStyle::State_Selected;
    item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    list_->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, list_);
    if (selected) {
      painter->save();
      painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
      painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
      painter->restore();
    }
    QTextDocument document;
    Layout(document, html, option.font, option.rect.width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, option.palette.color(QPalette::Text));
    painter->save();
    painter->translate(option.rect.topLeft() + QPoint(Margin, Margin));
    painter->setClipRect(QRect(QPoint(), option.rect.size()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString html = index.data(HtmlRole).toString();
    if (html.isEmpty()) return QStyledItemDelegate::sizeHint(option, index);
    const int width = list_->viewport()->width();
    QTextDocument document;
    Layout(document, html, option.font, width);
    return QSize(width, int(document.size().height()) + 2 * Margin);
  }

 private:
  static void Layout(QTextDocument& document, const QString& html, const QFont& font, int width) {
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(qMax(40, width - 2 * Margin));
  }

  QListWidget* list_;
};

// Enter and a double click on a row take it; the window routes no Enter to
// a control of no role of its own (ui/key_router.h), so the list sees it.
class MatchList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void(int)> rowTaken;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
      rowTaken(currentRow());
      return;
    }
    QListWidget::keyPressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QListWidget::mouseDoubleClickEvent(event);
    if (const QListWidgetItem* item = itemAt(event->position().toPoint())) rowTaken(row(item));
  }
};

PageTexts GameEnglish() {
  PageTexts english;
  for (int i = 0; i < MonsterCount; ++i)
    english[size_t(i)] = {Work().Record(i).Text_Eng_Male, Work().Record(i).Text_Eng_Female};
  return english;
}

TextMemory WorkMemory() {
  TextMemory memory;
  for (int i = 0; i < MonsterCount; ++i)
    memory.russian[size_t(i)] = {Work().Record(i).Text_Rus_Male, Work().Record(i).Text_Rus_Female};
  return memory;
}

}  // namespace

SimilarPanel::SimilarPanel(QWidget* parent) : QDockWidget(QStringLiteral("Похожие тексты"), parent) {}

void SimilarPanel::setVisible(bool visible) {
  if (visible) BuildWhenPainted(*window(), *this, [this] { Build(); });
  QDockWidget::setVisible(visible);
}

void SimilarPanel::Build() {
  if (list_) return;
  auto* list = new MatchList(this);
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
  list_->setMinimumHeight(5 * list_->fontMetrics().lineSpacing() + 2 * Margin + 2 * list_->frameWidth());
  list->rowTaken = [this](int row) {
    if (row >= 0 && row < rows_.size() && taken) taken(rows_[row].russian);
  };
  setWidget(list_);
  WorkModel& work = Work();
  connect(&work, &WorkModel::currentChanged, this, &SimilarPanel::Schedule);
  connect(&work, &WorkModel::textsChanged, this, &SimilarPanel::Schedule);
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
  if (!sourcesRead_) {
    ReadStoredSources();
    LoadMemories();
  }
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
  if (!added) return;
  StoreMemories(sources_);
  LoadMemories();
}

void SimilarPanel::RemoveSource(const QString& path) {
  ReadStoredSources();
  if (!sources_.removeAll(path)) return;
  loaded_.remove(path);
  failed_.remove(path);
  StoreMemories(sources_);
  UseMemories();
}

void SimilarPanel::LoadMemories() {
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
  connect(loader_, &QFutureWatcherBase::finished, this, [this, wanted] {
    QList<MemoryRead> read = loader_->result();
    loader_->deleteLater();
    loader_ = nullptr;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
      const QString& path = wanted[i];
      MemoryRead& memory = read[i];
      if (!sources_.contains(path)) continue;  // detached meanwhile
      if (!memory.problem.isEmpty() && !failed_.contains(path) && notice) notice(memory.problem);
      if (memory.memory)
        loaded_.insert(path, std::move(*memory.memory));
      else
        failed_.insert(path);
    }
    UseMemories();
    if (std::exchange(loadAgain_, false))
      LoadMemories();
    else
      emit memoriesRead();
  });
  loader_->setFuture(QtConcurrent::run([wanted] {
    QList<MemoryRead> read;
    for (const QString& path : wanted) read.append(ReadMemory(path));
    return read;
  }));
}

void SimilarPanel::UseMemories() {
  memories_.clear();
  for (const QString& path : std::as_const(sources_))
    if (const auto memory = loaded_.constFind(path); memory != loaded_.cend()) memories_.append(*memory);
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
    shown_ = {};
    Fill();
  });
  builder_->setFuture(QtConcurrent::run(
      [english = GameEnglish()] { return std::shared_ptr<const SimilarTexts>(std::make_shared<SimilarTexts>(english)); }));
}

void SimilarPanel::Schedule() {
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
  const Shown now{Work().CurrentMonster(), Work().MalePage(), Work().TextsRevision()};
  if (now != shown_) Fill();
}

void SimilarPanel::Fill() {
  if (!index_) return;
  WorkModel& work = Work();
  shown_ = {work.CurrentMonster(), work.MalePage(), work.TextsRevision()};
  rows_ = index_->Find(shown_.monster, shown_.male ? TextPage::Male : TextPage::Female, WorkMemory(), memories_);
  list_->clear();
  if (rows_.isEmpty()) {
    ShowPlaceholder(QStringLiteral("Похожих переведённых текстов нет"));
  } else {
    for (int place = 0; place < rows_.size(); ++place) {
      auto* item = new QListWidgetItem(RowText(rows_[place], place), list_);
      item->setData(HtmlRole, RowHtml(rows_[place], place));
    }
    list_->setCurrentRow(0);
  }
  emit filled();
}

void SimilarPanel::ShowPlaceholder(const QString& text) {
  list_->clear();
  auto* item = new QListWidgetItem(text, list_);
  item->setFlags(Qt::NoItemFlags);
}

std::optional<AnsiString> SimilarPanel::Match(int place) {
  if (!isVisible()) return std::nullopt;
  MakeCurrent();
  if (!index_ || place < 0 || place >= rows_.size()) return std::nullopt;
  return rows_[place].russian;
}

SimilarPanel* AddSimilarPanel(TForm_Main& form) {
  auto* panel = new SimilarPanel(&form);
  QAction* toggle = form.Panels()->AddPanel(panel, QStringLiteral("similar"));
  if (auto* item = form.findChild<QAction*>(QStringLiteral("MenuItem_Similar"))) {
    // The menu item runs its command (the toggle) and shows the panel's state.
    item->setCheckable(true);
    item->setChecked(toggle->isChecked());
    QObject::connect(toggle, &QAction::toggled, item, &QAction::setChecked);
  }
  panel->taken = [&form](const AnsiString& russian) { TakeText(form, russian); };
  panel->notice = [&form](const QString& text) { form.ShowNotice(text); };
  return panel;
}

void AttachMemories(TForm_Main& form, SimilarPanel& panel, const QStringList& paths) {
  if (paths.isEmpty()) return;
  panel.AddSources(paths);
  if (!panel.isVisible()) form.MenuItem_SimilarClick();
}

void DetachMemories(TForm_Main& form, SimilarPanel& panel) {
  if (panel.Sources().isEmpty()) {
    form.ShowNotice(QStringLiteral("Нет подключённой памяти"));
    return;
  }
  QDialog dialog(&form);
  dialog.setObjectName(QStringLiteral("MemoriesDialog"));
  dialog.setWindowTitle(QStringLiteral("Отключить память"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("List_Memories"));
  list->setAccessibleName(QStringLiteral("Подключённая память"));
  for (const QString& path : panel.Sources()) {
    auto* item = new QListWidgetItem(QDir::toNativeSeparators(path), list);
    item->setData(Qt::UserRole, path);
  }
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* detach = buttons->addButton(QStringLiteral("Отключить"), QDialogButtonBox::ActionRole);
  detach->setObjectName(QStringLiteral("Btn_Detach"));
  detach->setDefault(true);
  buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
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
