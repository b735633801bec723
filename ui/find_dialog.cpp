#include "ui/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/monster_table.h"
#include "platform/code_page.h"
#include "ui/look.h"
#include "ui/monster_grid.h"

namespace {

void SetBase(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::All, QPalette::Base, colour);
  palette.setColor(QPalette::All, QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

QString MatchName(const FindMatch& m) {
  const MonsterRecord& r = Monsters[size_t(m.monster)];
  QString name = AnsiToUnicode(r.Name_Eng);
  if (!r.Name_Rus.isEmpty()) name += QStringLiteral(" / ") + AnsiToUnicode(r.Name_Rus);
  return name;
}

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

}  // namespace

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
  scopes->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label_Found, 1);
  bottom->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(scopes);
  layout->addWidget(List_Found, 1);
  layout->addLayout(bottom);
  resize(620, 360);
  setTabOrder(Edit_Find, Edit_Replace);
  setTabOrder(Edit_Replace, Check_English);

  connect(Edit_Find, &QLineEdit::returnPressed, this, &FindDialog::RunFind);
  connect(Btn_Find, &QPushButton::clicked, this, &FindDialog::RunFind);
  connect(Edit_Replace, &QLineEdit::returnPressed, this, &FindDialog::ReplaceAll);
  connect(Btn_ReplaceAll, &QPushButton::clicked, this, &FindDialog::ReplaceAll);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
  // Enter and a double click.
  connect(List_Found, &QTreeWidget::itemActivated, this, [this] { GoToCurrent(); });
}

void FindDialog::Open(bool replacing) {
  if (replacing != replacing_) {
    // The matches were found elsewhere.
    shown_.clear();
    List_Found->clear();
    Label_Found->clear();
  }
  replacing_ = replacing;
  setWindowTitle(replacing ? QStringLiteral("Замена в русских описаниях") : QStringLiteral("Поиск"));
  for (QWidget* w : {static_cast<QWidget*>(label_Replace_), static_cast<QWidget*>(Edit_Replace),
                     static_cast<QWidget*>(Btn_ReplaceAll)})
    w->setVisible(replacing);
  for (QWidget* w : {static_cast<QWidget*>(label_Where_), static_cast<QWidget*>(Check_English),
                     static_cast<QWidget*>(Check_Russian), static_cast<QWidget*>(Check_Names)})
    w->setVisible(!replacing);
  show();
  raise();
  activateWindow();
  Edit_Find->setFocus();
  Edit_Find->selectAll();
}

void FindDialog::SetEditMode(bool editing) {
  // Everything but Закрыть (and Escape, which the window keeps) waits for
  // the view mode.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != Btn_Close) w->setEnabled(!editing);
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

void FindDialog::RunFind() {
  const FindResult result = find_.Find(Edit_Find->text(), Scopes());
  shown_ = result.matches;
  List_Found->clear();
  QList<QTreeWidgetItem*> items;
  for (const FindMatch& m : shown_) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::number(RowOfMonster(m.monster)));
    item->setText(1, MatchName(m));
    item->setText(2, Where(m.field));
    item->setText(3, TextFinder::ContextLine(m));
    items.append(item);
  }
  List_Found->addTopLevelItems(items);
  if (result.total == 0)
    Label_Found->setText(Edit_Find->text().isEmpty() ? QString() : QStringLiteral("Не найдено"));
  else if (result.total > qsizetype(shown_.size()))
    Label_Found->setText(QStringLiteral("Найдено: %1, показаны первые %2").arg(result.total).arg(shown_.size()));
  else
    Label_Found->setText(QStringLiteral("Найдено: %1").arg(result.total));
  if (!items.isEmpty()) {
    List_Found->setCurrentItem(items.first());
    List_Found->setFocus();
  }
}

void FindDialog::ReplaceAll() {
  const int replaced = find_.ReplaceAll(Edit_Find->text(), Edit_Replace->text());
  if (replaced > 0) {
    // The list's offsets no longer hold.
    shown_.clear();
    List_Found->clear();
    Label_Found->setText(QStringLiteral("Заменено: %1").arg(replaced));
    if (textsChanged) textsChanged();
  }
  // The message boxes took the focus; it comes back here.
  activateWindow();
  Edit_Find->setFocus();
}

void FindDialog::GoToCurrent() {
  const int index = List_Found->indexOfTopLevelItem(List_Found->currentItem());
  if (index < 0 || size_t(index) >= shown_.size()) return;
  find_.GoToMatch(shown_[size_t(index)]);
  hide();
  if (wentToMatch) wentToMatch();
}
