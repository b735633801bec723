/*
 * Shows a find and replace dialog over a FindReplace, in two modes chosen by Open: finding in the
 * checked scopes, or replacing in Russian descriptions with a check box on each match. List()
 * gathers matches into all_ and puts the first FindListLimit of them in shown_, one row each.
 * Chosen() takes the rows' checks, and pastListChecked_ stands for every match beyond the rows.
 * listed_, listedRevision_ and replaced_ record what the list shows. A change of texts relists a
 * replace list on a zero timer, keeping earlier unchecks by MatchKey. Options persist in QSettings
 * under "find/", and the textsChanged and wentToMatch callbacks tell the window about replacements
 * and jumps.
 */
#include "ui/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>
#include <tuple>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "ui/look.h"
#include "ui/monster_grid.h"

namespace {

// Sets Base for every colour group and fixes Text to black, so typed text stays readable on the
// given colour whatever the palette was.
void SetBase(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::All, QPalette::Base, colour);
  palette.setColor(QPalette::All, QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

// Both names are converted from the code page; the Russian part is added only when it exists,
// giving for example "Rat / Крыса".
QString MatchName(const WorkModel& work, const FindMatch& m) {
  const MonsterRecord& r = work.Record(m.monster);
  QString name = AnsiToUnicode(r.Name_Eng);
  if (!r.Name_Rus.isEmpty()) name += QStringLiteral(" / ") + AnsiToUnicode(r.Name_Rus);
  return name;
}

// Both name fields read "имя"; a description field gives its page from FieldPage plus the
// language. A value outside the listed cases gives an empty string.
QString Where(TextField field) {
  switch (field) {
    case TextField::NameEng:
    case TextField::NameRus: return QStringLiteral("имя");
    case TextField::EngMale:
    case TextField::EngFemale: return FieldPage(field) + QStringLiteral(", англ.");
    case TextField::RusMale:
    case TextField::RusFemale: return FieldPage(field) + QStringLiteral(", рус.");
  }
  return QString();
}

// Monster, field and start offset identify a match across two searches, so a relist can recognise
// a match it unchecked before even though the match objects are new.
auto MatchKey(const FindMatch& m) { return std::make_tuple(m.monster, int(m.field), m.start); }

}  // namespace

// Builds the widgets, layouts, tab order and connections. Every child is parented to the dialog,
// and the options read their saved state here.
FindDialog::FindDialog(FindReplace& find, QWidget* parent) : QDialog(parent), find_(find) {
  setObjectName(QStringLiteral("FindDialog"));
  setFont(UiFont());
  setSizeGripEnabled(true);

  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setFont(UiBoldFont());
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    SetBase(e, Cream);
    return e;
  };
  auto check = [this](const char* name, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    // The scope boxes start checked each time and are not stored, unlike the options below.
    c->setChecked(true);
    return c;
  };
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to the field or the list holding the focus.
    b->setAutoDefault(false);
    return b;
  };

  QLabel* findLabel = label(QStringLiteral("&Найти:"));
  Edit_Find = edit("Edit_Find");
  Edit_Find->setAccessibleName(QStringLiteral("Найти"));
  findLabel->setBuddy(Edit_Find);
  label_Replace_ = label(QStringLiteral("&Заменить на:"));
  Edit_Replace = edit("Edit_Replace");
  Edit_Replace->setAccessibleName(QStringLiteral("Заменить на"));
  label_Replace_->setBuddy(Edit_Replace);
  label_Where_ = label(QStringLiteral("Искать в:"));
  Check_English = check("Check_English", QStringLiteral("английских описаниях"));
  Check_Russian = check("Check_Russian", QStringLiteral("русских описаниях"));
  Check_Names = check("Check_Names", QStringLiteral("именах"));
  // Each option is kept in the settings as it is changed.
  auto option = [this](const char* name, const QString& text, const char* key, bool byDefault) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    // For example "find/matchCase".
    const QString setting = QStringLiteral("find/") + QLatin1String(key);
    c->setChecked(QSettings().value(setting, byDefault).toBool());
    connect(c, &QCheckBox::toggled, this, [this, setting](bool on) {
      QSettings().setValue(setting, on);
      // The list follows the options, keeping the focus where it is.
      if (listed_) List(false);
    });
    return c;
  };
  Check_MatchCase = option("Check_MatchCase", QStringLiteral("Учитывать &регистр"), "matchCase", false);
  Check_WholeWords = option("Check_WholeWords", QStringLiteral("Только слова &целиком"), "wholeWords", false);
  Check_PreserveCase = option("Check_PreserveCase", QStringLiteral("&Сохранять регистр"), "preserveCase", true);
  Check_PreserveCase->setToolTip(QStringLiteral("«Крыса» → «Мышь», «КРЫСА» → «МЫШЬ», «крыса» → «мышь»"));
  Check_YoIsE = option("Check_YoIsE", QStringLiteral("Не различать &е и ё"), "yoIsE", true);
  Check_YoIsE->setToolTip(QStringLiteral("е = ё: «еж» находит и «ёж»"));
  auto* whereLabel = label(QStringLiteral("&Где:"));
  Combo_Where = new QComboBox(this);
  Combo_Where->setObjectName(QStringLiteral("Combo_Where"));
  Combo_Where->setAccessibleName(QStringLiteral("Где заменять"));
  Combo_Where->addItems({QStringLiteral("этот монстр"), QStringLiteral("эта страница"), QStringLiteral("все описания")});
  // The stored index is clamped to 0..InAll, so a value out of range still selects an item.
  Combo_Where->setCurrentIndex(qBound(0, QSettings().value(QStringLiteral("find/where"), int(InAll)).toInt(), int(InAll)));
  whereLabel->setBuddy(Combo_Where);
  label_WhereTo_ = whereLabel;
  connect(Combo_Where, &QComboBox::activated, this, [this](int index) {
    // A narrower choice made in edit mode is not stored, because "все описания" is disabled there;
    // ShowWhere restores the stored choice on the way back to view mode.
    if (index == InAll || !find_.IsEditMode()) QSettings().setValue(QStringLiteral("find/where"), index);
    if (listed_) List(false);
  });
  Btn_CheckAll = button("Btn_CheckAll", QStringLiteral("&Отметить все"));
  Btn_UncheckAll = button("Btn_UncheckAll", QStringLiteral("Сн&ять все"));
  Btn_Invert = button("Btn_Invert", QStringLiteral("О&братить"));
  // CheckAll takes 1 to check, 0 to uncheck and -1 to invert.
  connect(Btn_CheckAll, &QPushButton::clicked, this, [this] { CheckAll(1); });
  connect(Btn_UncheckAll, &QPushButton::clicked, this, [this] { CheckAll(0); });
  connect(Btn_Invert, &QPushButton::clicked, this, [this] { CheckAll(-1); });
  Btn_Find = button("Btn_Find", QStringLiteral("Найти"));
  Btn_ReplaceAll = button("Btn_ReplaceAll", QStringLiteral("Заменить всё"));
  Btn_Close = button("Btn_Close", QStringLiteral("Закрыть"));
  Label_Found = new QLabel(this);
  Label_Found->setObjectName(QStringLiteral("Label_Found"));

  List_Found = new QTreeWidget(this);
  List_Found->setObjectName(QStringLiteral("List_Found"));
  List_Found->setAccessibleName(QStringLiteral("Найденное"));
  List_Found->setRootIsDecorated(false);
  List_Found->setUniformRowHeights(true);
  List_Found->setAllColumnsShowFocus(true);
  List_Found->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Монстр"), QStringLiteral("Где"),
                               QStringLiteral("Текст")});
  List_Found->header()->setStretchLastSection(true);
  List_Found->setColumnWidth(0, 40);
  List_Found->setColumnWidth(1, 150);
  List_Found->setColumnWidth(2, 90);
  SetBase(List_Found, Cream);

  auto* fields = new QGridLayout;
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(Edit_Find, 0, 1);
  fields->addWidget(Btn_Find, 0, 2);
  fields->addWidget(label_Replace_, 1, 0);
  fields->addWidget(Edit_Replace, 1, 1);
  fields->addWidget(Btn_ReplaceAll, 1, 2);
  auto* scopes = new QHBoxLayout;
  scopes->addWidget(label_Where_);
  scopes->addWidget(Check_English);
  scopes->addWidget(Check_Russian);
  scopes->addWidget(Check_Names);
  scopes->addWidget(whereLabel);
  scopes->addWidget(Combo_Where);
  scopes->addStretch();
  auto* marks = new QHBoxLayout;
  for (QPushButton* b : {Btn_CheckAll, Btn_UncheckAll, Btn_Invert}) marks->addWidget(b);
  marks->addStretch();
  auto* options = new QHBoxLayout;
  for (QCheckBox* c : {Check_MatchCase, Check_WholeWords, Check_PreserveCase, Check_YoIsE}) options->addWidget(c);
  options->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label_Found, 1);
  bottom->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(scopes);
  layout->addLayout(options);
  layout->addWidget(List_Found, 1);
  layout->addLayout(marks);
  layout->addLayout(bottom);
  resize(620, 360);
  // The fields, the options, the list, the buttons (the hidden ones passed by).
  QWidget* const order[] = {Edit_Find,        Edit_Replace,   Combo_Where,      Check_English,      Check_Russian,
                            Check_Names,      Check_MatchCase, Check_WholeWords, Check_PreserveCase, Check_YoIsE,
                            List_Found,       Btn_CheckAll,   Btn_UncheckAll,   Btn_Invert,         Btn_Find,
                            Btn_ReplaceAll,   Btn_Close};
  // Chains each widget to the next; the hidden ones are skipped by Qt's focus chain.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(Edit_Find, &QLineEdit::returnPressed, this, &FindDialog::RunFind);
  connect(Btn_Find, &QPushButton::clicked, this, &FindDialog::RunFind);
  connect(Edit_Replace, &QLineEdit::returnPressed, this, &FindDialog::ReplaceAll);
  connect(Btn_ReplaceAll, &QPushButton::clicked, this, &FindDialog::ReplaceAll);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
  // Enter and a double click.
  connect(List_Found, &QTreeWidget::itemActivated, this, [this] { GoToCurrent(); });
  // In replace mode a toggled check box updates the "отмечено" count at once.
  connect(List_Found, &QTreeWidget::itemChanged, this, [this] {
    if (replacing_ && listed_) ShowCount();
  });
  // A list of another text would replace what the user never saw checked.
  connect(Edit_Find, &QLineEdit::textEdited, this, [this] {
    // Only a replace list is dropped; a find list of the old text is harmless and stays.
    if (!replacing_ || !listed_) return;
    listed_ = false;
    all_.clear();
    shown_.clear();
    List_Found->clear();
    Label_Found->clear();
  });
  // Texts changed elsewhere: the replacing list is found again, the matches
  // unchecked before staying unchecked where they still are.
  connect(&find_.Document(), &WorkModel::textsChanged, this, [this] {
    // A hidden window lists again when it opens.
    if (!replacing_ || !listed_ || relistPending_ || !isVisible()) return;
    // relistPending_ folds every textsChanged signal that arrives before the event loop runs into
    // a single Relist.
    relistPending_ = true;
    QTimer::singleShot(0, this, [this] {
      relistPending_ = false;
      Relist();
    });
  });
}

// Re-runs List without moving the focus, then unchecks again the rows the user had unchecked. The
// revision check skips the work when the texts have not changed since the list was made.
void FindDialog::Relist() {
  // In edit mode nothing is found: the list waits for the view mode. A list
  // of the texts as they stand is left as it is.
  if (!replacing_ || !listed_ || find_.IsEditMode() || listedRevision_ == find_.Document().TextsRevision()) return;
  const std::vector<FindMatch> unchecked = Unchosen();
  List(false);
  Uncheck(unchecked);
}

// Rows are matched by MatchKey; a remembered match that no longer appears in the new list has no
// effect.
void FindDialog::Uncheck(const std::vector<FindMatch>& matches) {
  std::set<std::tuple<int, int, qsizetype>> unchecked;
  for (const FindMatch& m : matches) unchecked.insert(MatchKey(m));
  for (int i = 0; i < List_Found->topLevelItemCount() && size_t(i) < shown_.size(); ++i)
    if (unchecked.count(MatchKey(shown_[size_t(i)]))) List_Found->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Switching between find and replace drops the old list. Each call records the current monster and
// page for the "где" choice, shows the controls of the mode, and relists a stale replace list
// before the dialog appears.
void FindDialog::Open(bool replacing) {
  if (replacing != replacing_) {
    // The matches were found elsewhere.
    shown_.clear();
    all_.clear();
    listed_ = false;
    List_Found->clear();
    Label_Found->clear();
  }
  replacing_ = replacing;
  // "Этот монстр" and "эта страница" are where the window stands now.
  whereMonster_ = find_.CurrentMonster();
  whereMale_ = find_.MalePageActive();
  ShowWhere();
  setWindowTitle(replacing ? QStringLiteral("Замена в русских описаниях") : QStringLiteral("Поиск"));
  // Replace-only controls, then the find-only scope boxes.
  for (QWidget* w : {static_cast<QWidget*>(label_Replace_), static_cast<QWidget*>(Edit_Replace),
                     static_cast<QWidget*>(Btn_ReplaceAll), static_cast<QWidget*>(label_WhereTo_),
                     static_cast<QWidget*>(Combo_Where), static_cast<QWidget*>(Btn_CheckAll),
                     static_cast<QWidget*>(Btn_UncheckAll), static_cast<QWidget*>(Btn_Invert)})
    w->setVisible(replacing);
  for (QWidget* w : {static_cast<QWidget*>(label_Where_), static_cast<QWidget*>(Check_English),
                     static_cast<QWidget*>(Check_Russian), static_cast<QWidget*>(Check_Names)})
    w->setVisible(!replacing);
  // The ё option shows in both modes; case and whole words only while replacing, which is also the
  // only time Options() reads them.
  for (QWidget* w : {static_cast<QWidget*>(Check_MatchCase), static_cast<QWidget*>(Check_WholeWords),
                     static_cast<QWidget*>(Check_PreserveCase)})
    w->setVisible(replacing);
  List_Found->setColumnWidth(0, replacing ? 60 : 40);  // room for the check box
  Relist();
  show();
  raise();
  activateWindow();
  Edit_Find->setFocus();
  Edit_Find->selectAll();
}

// The scope boxes are disabled in edit mode because the edit-mode branch of List never reads
// Scopes(). A visible list is rebuilt from the new mode's texts; otherwise the list is dropped.
void FindDialog::SetEditMode(bool editing) {
  // The list was of the other mode's texts: found again in this one's.
  whereMonster_ = find_.CurrentMonster();
  whereMale_ = find_.MalePageActive();
  ShowWhere();
  for (QWidget* w : {static_cast<QWidget*>(Check_English), static_cast<QWidget*>(Check_Russian),
                     static_cast<QWidget*>(Check_Names)})
    w->setEnabled(!editing);
  if (listed_ && isVisible()) {
    List(false);
  } else {
    shown_.clear();
    all_.clear();
    listed_ = false;
    List_Found->clear();
    Label_Found->clear();
  }
}

// The combo box's item model is a QStandardItemModel, which lets the "все описания" item be
// disabled; in edit mode a current "all" falls back to "этот монстр".
void FindDialog::ShowWhere() {
  // Every description waits for the view mode; there the choice remembered.
  const bool editing = find_.IsEditMode();
  auto* model = qobject_cast<QStandardItemModel*>(Combo_Where->model());
  if (QStandardItem* all = model ? model->item(InAll) : nullptr) all->setEnabled(!editing);
  if (editing && Combo_Where->currentIndex() == InAll) Combo_Where->setCurrentIndex(InMonster);
  if (!editing)
    Combo_Where->setCurrentIndex(qBound(0, QSettings().value(QStringLiteral("find/where"), int(InAll)).toInt(), int(InAll)));
}

// pastListChecked_ follows the same action as the rows, so inverting after "Снять все" checks the
// matches beyond the list again.
void FindDialog::CheckAll(int how) {
  for (int i = 0; i < List_Found->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = List_Found->topLevelItem(i);
    const bool on = how < 0 ? item->checkState(0) != Qt::Checked : how > 0;
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  pastListChecked_ = how < 0 ? !pastListChecked_ : how > 0;
  ShowCount();
}

unsigned FindDialog::Scopes() const {
  // Replacing looks where it replaces.
  if (replacing_) return FindInRussian;
  unsigned scopes = 0;
  if (Check_English->isChecked()) scopes |= FindInEnglish;
  if (Check_Russian->isChecked()) scopes |= FindInRussian;
  if (Check_Names->isChecked()) scopes |= FindInNames;
  return scopes;
}

// Outside replace mode, match case and whole words keep the defaults FindOptions gives them.
FindOptions FindDialog::Options() const {
  FindOptions options;
  options.yoIsE = Check_YoIsE->isChecked();
  if (replacing_) {
    options.matchCase = Check_MatchCase->isChecked();
    options.wholeWords = Check_WholeWords->isChecked();
  }
  return options;
}

void FindDialog::RunFind() { List(true); }

// Takes matches from one of three sources: the edit panes in edit mode, replaceable matches
// filtered by "где" in view mode, or Find over the scopes. In the find branch all_ is left as it
// was, and only result.matches feeds the rows.
void FindDialog::List(bool focus) {
  FindResult result;
  const int where = Combo_Where->currentIndex();
  if (find_.IsEditMode()) {
    // The panes as typed: both while finding, as chosen while replacing.
    all_ = find_.PaneMatches(Edit_Find->text(), Options(), replacing_ && where == InPage);
    result.total = qsizetype(all_.size());
    // With N matches and a limit L, min(N, L) rows are shown while total_ counts all N.
    result.matches.assign(all_.begin(), all_.begin() + qMin(all_.size(), size_t(FindListLimit)));
  } else if (replacing_) {
    all_ = find_.ReplaceableMatches(Edit_Find->text(), Options());
    if (where != InAll) {
      const TextField page = whereMale_ ? TextField::RusMale : TextField::RusFemale;
      std::erase_if(all_, [&](const FindMatch& m) {
        // Keeps only the recorded monster's matches and, for "эта страница", only its current
        // page; with whereMale_ true that means RusMale.
        return m.monster != whereMonster_ || (where == InPage && m.field != page);
      });
    }
    result.total = qsizetype(all_.size());
    result.matches.assign(all_.begin(), all_.begin() + qMin(all_.size(), size_t(FindListLimit)));
  } else {
    result = find_.Find(Edit_Find->text(), Scopes(), Options());
  }
  // A fresh list starts with every match checked, those beyond the rows included, and no count of
  // replacements.
  pastListChecked_ = true;
  // An empty or disabled search field leaves listed_ false, so in view mode ReplaceAll then
  // replaces everything rather than the checked rows.
  listed_ = !Edit_Find->text().isEmpty() && Edit_Find->isEnabled();
  // Relist compares against this revision to tell whether the texts have changed since.
  listedRevision_ = find_.Document().TextsRevision();
  replaced_ = 0;
  shown_ = result.matches;
  List_Found->clear();
  QList<QTreeWidgetItem*> items;
  for (const FindMatch& m : shown_) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::number(RowOfMonster(m.monster)));
    item->setText(1, MatchName(find_.Document(), m));
    item->setText(2, Where(m.field));
    item->setText(3, TextFinder::ContextLine(find_.Document(), m));
    if (replacing_) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Checked);
    }
    items.append(item);
  }
  List_Found->addTopLevelItems(items);
  total_ = result.total;
  ShowCount();
  if (!items.isEmpty()) {
    // The first row becomes current; the focus moves only on an explicit Find, so relists after
    // toggles or edits leave it where it was.
    List_Found->setCurrentItem(items.first());
    if (focus) List_Found->setFocus();
  }
}

// Builds the status text. For example, in replace mode with 5 matches all shown and 2 unchecked it
// reads "Найдено: 5, отмечено: 3". Matches beyond the rows count as checked when pastListChecked_
// is set. The ", отмечено" part appears only when fewer than all are checked.
void FindDialog::ShowCount() {
  const qsizetype shown = qsizetype(shown_.size());
  QString text;
  if (total_ == 0)
    text = Edit_Find->text().isEmpty() ? QString() : QStringLiteral("Не найдено");
  else if (total_ > shown && replacing_)
    text = QStringLiteral("Найдено: %1, показаны первые %2 (остальные заменяются тоже)").arg(total_).arg(shown);
  else if (total_ > shown)
    text = QStringLiteral("Найдено: %1, показаны первые %2").arg(total_).arg(shown);
  else
    text = QStringLiteral("Найдено: %1").arg(total_);
  if (replacing_ && total_ > 0) {
    qsizetype checked = pastListChecked_ ? total_ - shown : 0;
    for (int i = 0; i < List_Found->topLevelItemCount(); ++i)
      checked += List_Found->topLevelItem(i)->checkState(0) == Qt::Checked;
    if (checked < total_) text += QStringLiteral(", отмечено: %1").arg(checked);
  }
  if (replaced_ > 0) {
    const QString done = QStringLiteral("Заменено: %1").arg(replaced_);
    // After a replacement the rest is lower-cased behind the prefix, for example "Заменено: 4;
    // найдено: 2".
    text = total_ == 0 ? done : done + QStringLiteral("; ") + text.left(1).toLower() + text.mid(1);
  }
  Label_Found->setText(text);
}

// Only rows can be unchecked individually; matches beyond the list are never returned here.
std::vector<FindMatch> FindDialog::Unchosen() const {
  std::vector<FindMatch> unchecked;
  for (int i = 0; i < List_Found->topLevelItemCount() && size_t(i) < shown_.size(); ++i)
    if (List_Found->topLevelItem(i)->checkState(0) != Qt::Checked) unchecked.push_back(shown_[size_t(i)]);
  return unchecked;
}

// The rows are in all_'s order, so index i of all_ is row i while i is less than shown_.size();
// later matches follow pastListChecked_.
std::vector<FindMatch> FindDialog::Chosen() const {
  std::vector<FindMatch> chosen;
  for (size_t i = 0; i < all_.size(); ++i) {
    const QTreeWidgetItem* item = i < shown_.size() ? List_Found->topLevelItem(int(i)) : nullptr;
    if (item ? item->checkState(0) == Qt::Checked : pastListChecked_) chosen.push_back(all_[i]);
  }
  return chosen;
}

// In edit mode it replaces the checked matches in the panes, then relists with every row
// unchecked. In view mode it replaces the checked matches of a list, or every match when there is
// none. It then relists, unchecks again what was left out and calls textsChanged. Preserve case is
// passed to both paths.
void FindDialog::ReplaceAll() {
  const bool keep = Check_PreserveCase->isChecked();
  if (find_.IsEditMode()) {
    if (!listed_) List(false);
    const int replaced = find_.ReplaceInPanes(Edit_Find->text(), Edit_Replace->text(), Chosen(), Options(), keep);
    if (replaced > 0) {
      // What still matches was left out, or the replacement made it: never
      // taken by another Заменить всё without being checked.
      List(false);
      CheckAll(0);
      replaced_ = replaced;
      ShowCount();
    }
    activateWindow();
    Edit_Find->setFocus();
    return;
  }
  // A replacement in one monster or page takes the matches there only.
  if (!listed_ && Combo_Where->currentIndex() != InAll) List(false);
  std::vector<FindMatch> left = Unchosen();
  const int replaced =
      listed_ ? find_.ReplaceChosen(Edit_Find->text(), Edit_Replace->text(), Chosen(), Options(), keep, &left)
              : find_.ReplaceAll(Edit_Find->text(), Edit_Replace->text(), Options(), keep);
  if (replaced > 0) {
    // The list holds what still matches, the matches left out still
    // unchecked where the replacement moved them: another Заменить всё
    // never takes them without asking.
    if (!listed_) left.clear();
    List(false);
    Uncheck(left);
    replaced_ = replaced;
    ShowCount();
    if (textsChanged) textsChanged();
  }
  // The message boxes took the focus; it comes back here.
  activateWindow();
  Edit_Find->setFocus();
}

// The current row's index selects the match in shown_; no current row, or an index past shown_,
// does nothing. The dialog hides before wentToMatch runs.
void FindDialog::GoToCurrent() {
  const int index = List_Found->indexOfTopLevelItem(List_Found->currentItem());
  if (index < 0 || size_t(index) >= shown_.size()) return;
  find_.GoToMatch(shown_[size_t(index)]);
  hide();
  if (wentToMatch) wentToMatch();
}
