/*
 * Shows the sentence rows: Build starts one background construction of the sentence index from a
 * copy of the English texts, and the watcher's finished handler stores it in index_. Show records
 * each request in asked_. Until the index exists, Show only sets wanted_, and the handler then
 * runs Fill once for the latest request. Fill keeps the found rows in rows_, parallel to the
 * list's items, so taken and RussianAt map a list row back to its Russian sentence.
 */
#include "ui/sentence_list.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "data/work_model.h"
#include "platform/code_page.h"
#include "ui/monster_grid.h"
#include "ui/similar_rows.h"

namespace {

// The keys that insert the first rows (rows of the command table).
constexpr int KeyedRows = 3;

// Only places 0 to 2 get a key, Alt+1 to Alt+3. sentence is the query sentence, shown one-based,
// or -1 for no note; Fill passes -1 whenever a single sentence was asked for.
QString Heading(const WorkModel& work, const SentenceRow& row, int place, int sentence) {
  const QString key = place < KeyedRows ? QStringLiteral("Alt+%1").arg(place + 1) : QString();
  QString heading = RowHeading(work, key, row.monster, row.page, row.percent);
  if (sentence >= 0) heading += QStringLiteral(" · к предложению %1").arg(sentence + 1);
  if (row.numbersDiffer) heading += QStringLiteral(" · числа отличаются");
  if (!row.source.isEmpty()) heading += QStringLiteral(" · ") + row.source;
  return heading;
}

}  // namespace

SentenceList::SentenceList(const WorkModel& work, QWidget* parent)
    : QWidget(parent), work_(work), list_(new MatchList(this)) {
  auto* title = new QLabel(QStringLiteral("Похожие предложения"), this);
  title->setBuddy(list_);
  list_->setObjectName(QStringLiteral("List_SimilarSentences"));
  list_->setAccessibleName(title->text());
  list_->setItemDelegate(new RichTextDelegate(list_));
  list_->setResizeMode(QListView::Adjust);
  list_->setWordWrap(true);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setAlternatingRowColors(true);
  list_->rowTaken = [this](int row) {
    if (row >= 0 && row < rows_.size() && taken) taken(rows_[row].russian);
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title);
  layout->addWidget(list_);
}

// The build runs on; its result, when it comes, goes nowhere.
SentenceList::~SentenceList() = default;

QListWidget* SentenceList::List() const { return list_; }

void SentenceList::Build(const PageTexts& english) {
  // Only the first call starts a build; later calls do nothing, even with other texts.
  if (index_ || builder_) return;
  ShowPlaceholder(QStringLiteral("Похожие предложения подбираются…"));
  builder_ = new QFutureWatcher<std::shared_ptr<const SimilarSentences>>(this);
  connect(builder_, &QFutureWatcherBase::finished, this, [this] {
    index_ = builder_->result();
    builder_->deleteLater();
    builder_ = nullptr;
    // wanted_ is cleared before Fill, so the placeholder stays up if no Show came during the
    // build.
    if (std::exchange(wanted_, false)) Fill();
  });
  // The copy is the thread's own: the table is not read from it.
  builder_->setFuture(QtConcurrent::run(
      [english]() -> std::shared_ptr<const SimilarSentences> { return std::make_shared<SimilarSentences>(english); }));
}

void SentenceList::Show(int monster, TextPage page, int sentence, const TextMemory& work,
                        const QList<TextMemory>& memories) {
  // A request made while the index builds replaces any earlier one, and only the last one is
  // filled.
  asked_ = {monster, page, sentence, work, memories};
  if (!index_) {
    wanted_ = true;
    return;
  }
  Fill();
}

void SentenceList::Fill() {
  rows_.clear();
  QList<int> answers;  // the query sentence of each row
  const int count = int(index_->Sentences(asked_.monster, asked_.page).size());
  // Example: with count 3, sentence 1 gives the rows of sentence 1 only and stops at the break,
  // while -1 gives those of 0, 1 and 2 in order. A sentence at or past count gives no rows, so the
  // placeholder is shown.
  for (int s = asked_.sentence >= 0 ? asked_.sentence : 0; s < count; ++s) {
    for (SentenceRow& row : index_->Find(asked_.monster, asked_.page, s, asked_.work, asked_.memories)) {
      rows_.append(std::move(row));
      // The -1 in single-sentence mode keeps Heading from adding the sentence note.
      answers.append(asked_.sentence >= 0 ? -1 : s);
    }
    if (asked_.sentence >= 0) break;
  }
  list_->clear();
  if (rows_.isEmpty()) {
    ShowPlaceholder(asked_.sentence >= 0 ? QStringLiteral("Похожих переведённых предложений нет")
                                         : QStringLiteral("Похожих переведённых предложений в тексте нет"));
  } else {
    for (int place = 0; place < rows_.size(); ++place) {
      const SentenceRow& row = rows_[place];
      const QString heading = Heading(work_, row, place, answers[place]);
      auto* item = new QListWidgetItem(heading + QLatin1Char('\n') + AnsiToUnicode(row.russian), list_);
      // A sentence is short: the same words are shown whole, not cut to "…".
      const QString english = row.percent == 100 ? Escaped(row.english) : DiffHtml(row.diff);
      item->setData(HtmlRole, QStringLiteral("<b>%1</b><br><span>%2</span><br>%3")
                                  .arg(Escaped(heading), english, Escaped(AnsiToUnicode(row.russian))));
    }
    list_->setCurrentRow(0);
  }
  emit filled();
}

void SentenceList::ShowPlaceholder(const QString& text) {
  list_->clear();
  auto* item = new QListWidgetItem(text, list_);
  item->setFlags(Qt::NoItemFlags);
}

// place is 0-based; a place past rows_, or any place before the index exists, gives nothing.
std::optional<AnsiString> SentenceList::RussianAt(int place) const {
  if (!index_ || place < 0 || place >= rows_.size()) return std::nullopt;
  return rows_[place].russian;
}
