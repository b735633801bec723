#include "ui/Unit_main.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>
#include <QToolButton>

#include "data/monster_table.h"
#include "data/review_book.h"
#include "data/work_model.h"
#include "edit/journal_keeper.h"
#include "edit/multiline.h"
#include "edit/progress.h"
#include "edit/take_text.h"
#include "edit/user_terms.h"
#include "interchange/term_exchange.h"
#include "spell/term_file.h"
#include "platform/code_page.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "ui/Unit_about.h"
#include "ui/anchors.h"
#include "ui/checks_panel.h"
#include "ui/command_table.h"
#include "ui/gender_review.h"
#include "edit/gender_version.h"
#include "ui/file_dialogs.h"
#include "ui/find_dialog.h"
#include "ui/history_panel.h"
#include "ui/term_dialogs.h"
#include "ui/glyphs.h"
#include "ui/key_router.h"
#include "ui/look.h"
#include "ui/marked_line_edit.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"
#include "ui/pane_edit.h"
#include "ui/panels.h"
#include "ui/recent_files.h"
#include "ui/review_ui.h"
#include "ui/similar_panel.h"
#include "ui/status_panel.h"
#include "ui/text_marks.h"

namespace {

// The list's marks of a changed and of a saved description.
constexpr char ModifiedGlyph[] = "Pic_Modified";
constexpr char PresentGlyph[] = "Pic_Present";

const QSize ClientDesignSize(681, 417);
// The smallest window, frame and caption included. Until the window
// manager has framed the window its frame is taken to be
// AssumedFrame; from then on the real one counts.
const QSize MinimumWindowSize(640, 480);
const QSize AssumedFrame(8, 31);
// Tab_Male and Tab_Female as designed, inside Pages.
const QSize PageDesignSize(325, 337);

const QString ViewingText = QStringLiteral("Просмотр");
const QString EditingText = QStringLiteral("Редактирование");

// Holds the whole window, frame included, at MinimumWindowSize or more, and
// at least least without its frame, setting the minimum again only when the
// frame or least has changed since heldFrame and heldLeast.
void HoldMinimumWindowSize(QWidget* window, QSize& heldFrame, QSize& heldLeast, QSize least) {
  const QSize frame = window->isVisible() ? window->frameGeometry().size() - window->geometry().size() : AssumedFrame;
  if (frame == heldFrame && least == heldLeast) return;
  heldFrame = frame;
  heldLeast = least;
  window->setMinimumSize((MinimumWindowSize - frame).expandedTo(least));
}

// The largest size up to wanted at which the window, frame included, fits
// in available; never below minimum, which then wins.
QSize FitSize(QSize wanted, QSize minimum, QSize frame, const QRect& available) {
  return wanted.boundedTo(available.size() - frame).expandedTo(minimum);
}

// pos moved as little as it takes for the window of size, frame included,
// to stand in available; a window larger than available has its top left
// corner there, so that its caption and menu stay within reach.
QPoint KeepInside(QPoint pos, QSize size, QSize frame, const QRect& available) {
  const QSize whole = size + frame;
  pos.setX(qMax(available.left(), qMin(pos.x(), available.left() + available.width() - whole.width())));
  pos.setY(qMax(available.top(), qMin(pos.y(), available.top() + available.height() - whole.height())));
  return pos;
}

// The text colours that go with the fixed light backgrounds, whatever the
// desktop's palette: a dark one gives light text, unreadable on them.
const QColor DarkText(0, 0, 0);
const QColor GrayText(128, 128, 128);  // of a disabled control
const QColor SelectionBack(0, 0, 128);
const QColor SelectionText(255, 255, 255);

// Gives widget a fixed light background and the dark text that goes with it.
void SetLightBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::All, QPalette::Base, colour);
  palette.setColor(QPalette::Active, QPalette::Text, DarkText);
  palette.setColor(QPalette::Inactive, QPalette::Text, DarkText);
  palette.setColor(QPalette::Disabled, QPalette::Text, GrayText);
  palette.setColor(QPalette::All, QPalette::PlaceholderText, GrayText);
  widget->setPalette(palette);
}

// A memo's selection, readable on its light background.
void SetMemoSelection(QPlainTextEdit* memo) {
  QPalette palette = memo->palette();
  palette.setColor(QPalette::All, QPalette::Highlight, SelectionBack);
  palette.setColor(QPalette::All, QPalette::HighlightedText, SelectionText);
  memo->setPalette(palette);
}

void SetReadOnly(QPlainTextEdit* memo, bool readOnly) {
  memo->setReadOnly(readOnly);
  // A read-only memo still lets the keyboard move about and select.
  if (readOnly) memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// The memo's text with every line break as '\n'; non-breaking spaces kept.
QString MemoPlainText(const QPlainTextEdit* memo) {
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

// A pane's layout, which lays nothing out while the pane is filled before
// it was ever shown. QPlainTextEdit::setPlainText asks for the layout of the
// first and last paragraphs twice (selecting the whole text, then showing
// the cursor); a pane not yet shown has no width of its own, and its first
// show lays every paragraph out anew at the width it then gets, whatever
// was laid out before. Left unlaid, a paragraph is laid out when it is first
// painted or measured, which for the hidden page waits until it is shown.
// The text itself is in the document at once either way.
class PaneLayout final : public QPlainTextDocumentLayout {
 public:
  explicit PaneLayout(QPlainTextEdit* memo) : QPlainTextDocumentLayout(memo->document()) {
    setPaintDevice(memo->viewport());
    memo->installEventFilter(this);
  }

  QRectF blockBoundingRect(const QTextBlock& block) const override {
    if (filling_ && block.layout()->lineCount() == 0) return {};
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  }

  // Sets memo's text, laying nothing out while memo was never shown and is
  // at its top, where showing the cursor at the start scrolls nothing.
  static void SetText(QPlainTextEdit* memo, const QString& text) {
    auto* layout = dynamic_cast<PaneLayout*>(memo->document()->documentLayout());
    const bool unlaid = layout && !layout->shown_ && memo->verticalScrollBar()->value() == 0;
    if (unlaid) layout->filling_ = true;
    memo->setPlainText(text);
    if (unlaid) layout->filling_ = false;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown_ = true;
    return false;
  }

 private:
  bool shown_ = false;
  bool filling_ = false;
};

// Lays memo's document out with a PaneLayout; setting the document again
// makes memo take the new layout up.
void UsePaneLayout(QPlainTextEdit* memo) {
  memo->document()->setDocumentLayout(new PaneLayout(memo));
  memo->setDocument(memo->document());
}

}  // namespace

TForm_Main::TForm_Main(WorkModel& work, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(std::make_unique<FileDialogs>(this)),
      editor_(work, *this),
      po_(editor_, *this),
      find_(editor_, *this, *this),
      unheld_(editor_, *this, *this) {
  setObjectName(QStringLiteral("Form_Main"));
  setWindowTitle(QStringLiteral("Редактор описаний монстров"));
  setFont(UiFont());
  CreateControls();
  CreateMenus();
  terms_ = new UserTerms(TermFilePath(JournalKeeper::DefaultFolder(), QDir::currentPath()), this);
  marks_ = new TextMarks({.work = &Document(),
                          .window = this,
                          .memos = {Memo_Eng_Male, Memo_Rus_Male, Memo_Eng_Female, Memo_Rus_Female},
                          .spellingItem = MenuItem_Spelling,
                          .showNotice = [this](const QString& text) { ShowNotice(text); },
                          .shownNotice = [this] { return status_->Notice(); },
                          .terms = terms_,
                          .addTerm = [this] { MenuItem_AddTermClick(); }});
  panels_ = new PanelHost(*this);
  checks_ = new ChecksPanel({.work = Document(),
                             .view = *this,
                             .navigation = *this,
                             .window = *this,
                             .note = Edit_Copyright,
                             .terms = terms_,
                             .marks = marks_,
                             .edit = [this] { Btn_EditClick(); }});
  panels_->AddPanel(checks_, QStringLiteral("checks"));
  similar_ = AddSimilarPanel(Document(), *panels_, *this, MenuItem_Similar, {Memo_Eng_Male, Memo_Eng_Female});
  review_ = std::make_unique<ReviewUi>(ReviewUi::Inputs{.window = this,
                                                        .work = Document(),
                                                        .view = *this,
                                                        .navigation = *this,
                                                        .grid = *Grid,
                                                        .panels = *panels_,
                                                        .showError = [](const QString& text) { ShowError(text); },
                                                        .progressChanged = [this] { UpdateProgress(); }});
  checks_->needsReview = [this](int monster, bool female) {
    return Document().Review().State(monster, female) == ReviewState::NeedsReview;
  };
  connect(&Document().Review(), &ReviewBook::changed, checks_, [this] { checks_->ReviewChanged(); });
  history_ = new HistoryPanel(Document().History(), this);
  {
    QAction* toggle = panels_->AddPanel(history_, QStringLiteral("history"));
    MenuItem_History->setCheckable(true);
    MenuItem_History->setChecked(toggle->isChecked());
    connect(toggle, &QAction::toggled, MenuItem_History, &QAction::setChecked);
  }
  panels_->dockingChanged = [this] { KeepClientBesidePanels(); };
  panels_->floated = [this](QDockWidget* panel) { PlaceFloatingPanel(panel); };
  // A panel left shown last time is docked before the window is first
  // placed, which sizes the window as designed: it makes room once painted.
  // Queued once more, so that it comes after the layout requests of the
  // panels made after that paint.
  BuildWhenPainted(*this, *this, [this] { QTimer::singleShot(0, this, [this] { KeepClientBesidePanels(); }); });
  Connect();
  ConnectModel();
  FormCreate();
  // Keys reach the window before its controls: the menu shortcuts are the
  // menu's even while their item is disabled, and Enter and Escape go by focus.
  qApp->installEventFilter(this);

  resize(ClientDesignSize.width(), ClientDesignSize.height() + menuBar()->sizeHint().height());
  HoldMinimumWindowSize(this, heldFrame_, heldLeast_, panelsLeast_);
  // Centred on the screen's free area, and shrunk to fit it when the screen
  // is small (or scaled up) as far as the smallest window allows.
  if (const QScreen* screen = this->screen()) {
    const QRect desktop = screen->availableGeometry();
    resize(FitSize(size(), minimumSize(), heldFrame_, desktop));
    move(KeepInside(desktop.center() - QPoint(width() / 2, height() / 2), size(), heldFrame_, desktop));
  }
  fittedSize_ = size();
}

TForm_Main::~TForm_Main() {
  qApp->removeEventFilter(this);
  journal_.reset();
  FormDestroy();
}

void TForm_Main::ConnectModel() {
  WorkModel& work = Document();
  // Edit_Copyright mirrors the model's note both ways; what the user types
  // is the note as the file would take it.
  ShowNote();
  connect(Edit_Copyright, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (mirroringNote_) return;
    mirroringNote_ = true;
    Document().SetNote(TypedUnicodeToAnsi(text));
    mirroringNote_ = false;
  });
  connect(&work, &WorkModel::noteChanged, this, &TForm_Main::ShowNote);
  // Every change of the texts repaints the list and recounts the status
  // panel's progress; the marks count again.
  const auto textsChanged = [this] {
    Grid->RepaintChangedStates();
    UpdateProgress();
    if (marks_) marks_->ScheduleCount();
  };
  connect(&work, &WorkModel::textsChanged, this, textsChanged);
  connect(&work, &WorkModel::savedStateChanged, this, textsChanged);
  // A move through the history (undo, redo, a click in "История правок")
  // shows the texts it left; the menu items name the steps they take.
  QUndoStack& history = work.History();
  connect(&work, &WorkModel::historyMoved, this, [this] {
    if (!IsEditMode()) editor_.ShowMonster(CurrentMonster());
  });
  const auto nameSteps = [this, &history] {
    const QString undo = history.undoText(), redo = history.redoText();
    MenuItem_Undo->setText(undo.isEmpty() ? QStringLiteral("Отменить правку")
                                          : QStringLiteral("Отменить правку «%1»").arg(QString(undo).replace(u'&', QStringLiteral("&&"))));
    MenuItem_Redo->setText(redo.isEmpty() ? QStringLiteral("Повторить правку")
                                          : QStringLiteral("Повторить правку «%1»").arg(QString(redo).replace(u'&', QStringLiteral("&&"))));
  };
  connect(&history, &QUndoStack::undoTextChanged, this, nameSteps);
  connect(&history, &QUndoStack::redoTextChanged, this, nameSteps);
  connect(Pages, &QTabWidget::currentChanged, this, [this] { Document().SetCurrent(Document().CurrentMonster(), MalePageActive()); });
}

void TForm_Main::ShowNote() {
  if (mirroringNote_) return;
  const QString shown = AnsiToUnicode(Document().Note());
  if (Edit_Copyright->text() == shown) return;
  mirroringNote_ = true;
  Edit_Copyright->setText(shown);
  mirroringNote_ = false;
}

// --- Construction ---

void TForm_Main::CreateControls() {
  QWidget* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);
  clientAnchors_ = new AnchorSet(client, ClientDesignSize, [this] { FormResize(); });

  const QFont bold = UiBoldFont();

  auto button = [&](QToolButton*& target, const char* name, int left, const QString& hint) {
    target = new QToolButton(client);
    target->setObjectName(QLatin1String(name));
    target->setAutoRaise(true);
    target->setFocusPolicy(Qt::NoFocus);
    target->setIconSize(QSize(16, 16));
    target->setToolTip(hint);
    target->setAccessibleName(hint);
    clientAnchors_->Add(target, QRect(left, 4, 29, 29), AnchorLeftTop);
  };
  button(Btn_New, "Btn_New", 4, QStringLiteral("Создать новый файл"));
  button(Btn_Load, "Btn_Load", 36, QStringLiteral("Редактировать существующий файл"));
  button(Btn_Save, "Btn_Save", 68, QStringLiteral("Сохранить файл"));
  button(Btn_Edit, "Btn_Edit", 116, QStringLiteral("Редактировать описание"));
  button(Btn_OK, "Btn_OK", 148, QStringLiteral("Сохранить изменения"));
  button(Btn_Cancel, "Btn_Cancel", 180, QStringLiteral("Отменить изменения"));
  button(Btn_Restore, "Btn_Restore", 212, QStringLiteral("Восстановить исходное описание"));

  Label_Copyright = new QLabel(QStringLiteral("От автора"), client);
  Label_Copyright->setObjectName(QStringLiteral("Label_Copyright"));
  Label_Copyright->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label_Copyright->setFont(bold);
  clientAnchors_->Add(Label_Copyright, QRect(16, 44, 81, 16), AnchorLeftTop);

  Edit_Copyright = new MarkedLineEdit(client);
  Edit_Copyright->setObjectName(QStringLiteral("Edit_Copyright"));
  Edit_Copyright->setAccessibleName(Label_Copyright->text());
  Label_Copyright->setBuddy(Edit_Copyright);
  clientAnchors_->Add(Edit_Copyright, QRect(100, 40, 237, 24), AnchorLeftTop);

  Grid = new MonsterGrid(Document(), client);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setAccessibleName(QStringLiteral("Список монстров"));
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  Grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  clientAnchors_->Add(Grid, QRect(4, 72, 333, 305), AnchorLeft | AnchorTop | AnchorBottom);

  Label_Search = new QLabel(QStringLiteral("Поиск"), client);
  Label_Search->setObjectName(QStringLiteral("Label_Search"));
  Label_Search->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label_Search->setFont(bold);
  clientAnchors_->Add(Label_Search, QRect(50, 388, 47, 16), AnchorLeft | AnchorBottom);

  Edit_Search = new QLineEdit(client);
  Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
  Edit_Search->setAccessibleName(Label_Search->text());
  Label_Search->setBuddy(Edit_Search);
  clientAnchors_->Add(Edit_Search, QRect(100, 384, 237, 24), AnchorLeft | AnchorBottom);

  Pages = new PageControl(client);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setFont(bold);
  clientAnchors_->Add(Pages, QRect(344, 8, 333, 373), AnchorAll);
  Tab_Male = new QWidget;
  Tab_Male->setObjectName(QStringLiteral("Tab_Male"));
  CreatePage(Tab_Male, QStringLiteral("Male"), Label_Eng_Male, Memo_Eng_Male, Label_Rus_Male, Memo_Rus_Male,
             maleAnchors_);
  Tab_Female = new QWidget;
  Tab_Female->setObjectName(QStringLiteral("Tab_Female"));
  CreatePage(Tab_Female, QStringLiteral("Female"), Label_Eng_Female, Memo_Eng_Female, Label_Rus_Female,
             Memo_Rus_Female, femaleAnchors_);
  Pages->setCurrentWidget(Tab_Male);

  status_ = new StatusPanel(client);
  Panel_Status = status_;
  Label_Status = status_->ModeLabel;
  Label_Progress = status_->ProgressLabel;
  Label_Notice = status_->NoticeLabel;
  clientAnchors_->Add(Panel_Status, QRect(348, 384, 325, 25), AnchorLeft | AnchorRight | AnchorBottom);
  Label_Journal = status_->JournalLabel;

  setTabOrder(Edit_Copyright, Grid);
  setTabOrder(Grid, Edit_Search);
  setTabOrder(Edit_Search, Pages);
  setTabOrder(Pages, Memo_Eng_Male);
  setTabOrder(Memo_Eng_Male, Memo_Rus_Male);
  setTabOrder(Memo_Rus_Male, Memo_Eng_Female);
  setTabOrder(Memo_Eng_Female, Memo_Rus_Female);
}

void TForm_Main::CreatePage(QWidget* page, const QString& caption, QLabel*& labelEng, QPlainTextEdit*& memoEng,
                            QLabel*& labelRus, QPlainTextEdit*& memoRus, AnchorSet*& anchors) {
  const QString suffix = page == Tab_Male ? QStringLiteral("Male") : QStringLiteral("Female");
  page->setFont(UiFont());
  Pages->addTab(page, caption);
  anchors = new AnchorSet(page, PageDesignSize, [this, page] {
    if (page == Tab_Male)
      Tab_MaleResize();
    else
      Tab_FemaleResize();
  });

  auto label = [&](QLabel*& target, const QString& name, const QString& text, QRect bounds) {
    target = new QLabel(text, page);
    target->setObjectName(name + suffix);
    target->setFont(UiBoldFont());
    target->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    anchors->Add(target, bounds, AnchorLeftTop);
  };
  auto memo = [&](QPlainTextEdit*& target, const QString& name, QLabel* buddy, QRect bounds, unsigned anchoring) {
    target = new PaneEdit(page);
    UsePaneLayout(target);
    target->setObjectName(name + suffix);
    target->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    target->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    target->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    target->setTabChangesFocus(true);
    target->setAccessibleName(buddy->text() + QStringLiteral(" (") + caption + QLatin1Char(')'));
    buddy->setBuddy(target);
    anchors->Add(target, bounds, anchoring);
  };
  label(labelEng, QStringLiteral("Label_Eng_"), QStringLiteral("Оригинал"), QRect(8, 4, 77, 16));
  memo(memoEng, QStringLiteral("Memo_Eng_"), labelEng, QRect(0, 24, 325, 133), AnchorLeft | AnchorTop | AnchorRight);
  label(labelRus, QStringLiteral("Label_Rus_"), QStringLiteral("Перевод"), QRect(8, 164, 67, 16));
  memo(memoRus, QStringLiteral("Memo_Rus_"), labelRus, QRect(0, 184, 325, 153), AnchorAll);
  SetReadOnly(memoEng, true);
}

void TForm_Main::CreateMenus() {
  Menu_File = menuBar()->addMenu(QStringLiteral("&Файл"));
  Menu_File->setObjectName(QStringLiteral("Menu_File"));
  Menu_Edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  Menu_Edit->setObjectName(QStringLiteral("Menu_Edit"));
  Popup = new QMenu(this);
  Popup->setObjectName(QStringLiteral("Popup"));
  commandControls_ = MakeCommandControls(*this);
  // The recent files stand above Exit and its separator.
  const QList<QAction*> fileItems = Menu_File->actions();
  const qsizetype exit = fileItems.indexOf(MenuItem_Exit);
  QAction* before = exit > 0 && fileItems[exit - 1]->isSeparator() ? fileItems[exit - 1] : MenuItem_Exit;
  recent_ = new RecentFiles(Menu_File, before, [this](const QString& fileName) { OpenRecent(fileName); });
  editor_.fileUsed = [](const QString& fileName) { RecentFiles::Add(fileName); };
}

QFileDialog* TForm_Main::OpenDialog() { return dialogs_->Dialog(FileDialogKind::Open); }
QFileDialog* TForm_Main::SaveDialog() { return dialogs_->Dialog(FileDialogKind::Save); }

void TForm_Main::Connect() {
  const std::span<const Command> commands = MainWindowCommands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const CommandControls& controls = commandControls_[i];
    if (controls.button) connect(controls.button, &QToolButton::clicked, this, commands[i].handler);
    for (QAction* item : {controls.menuItem, controls.popupItem})
      if (item) connect(item, &QAction::triggered, this, commands[i].handler);
  }
  connect(Grid, &MonsterGrid::gridDoubleClicked, this, &TForm_Main::Btn_EditClick);
  connect(Grid, &MonsterGrid::cellSelected, this, &TForm_Main::GridSelectCell);
  connect(Edit_Search, &QLineEdit::textChanged, this, &TForm_Main::Edit_SearchChange);
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowGridPopup(Grid->viewport(), pos); });
  connect(Grid->horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowGridPopup(Grid->horizontalHeader(), pos); });
  Grid->SetDrawCell([this](QPainter& painter, int column, int row, const QRect& rect, bool selected) {
    GridDrawCell(painter, column, row, rect, selected);
  });
  Pages->ButtonBar()->SetDrawTab([this](QPainter& painter, int index, const QRect& rect, bool active) {
    PagesDrawTab(painter, index, rect, active);
  });
}

void TForm_Main::ShowGridPopup(QWidget* source, const QPoint& pos) { Popup->popup(source->mapToGlobal(pos)); }

// --- Form events ---

void TForm_Main::FormCreate() {
  // Owner-drawn tabs: Pages paints through PagesDrawTab (connected above).
  const QRect grid = Grid->geometry();
  clientAnchors_->SetBounds(Grid, QRect(grid.x(), grid.y() + Spacing, grid.width(), grid.height() - 2 * Spacing));

  SetLightBackground(Grid, Cream);
  SetLightBackground(Edit_Search, Cream);
  SetLightBackground(Edit_Copyright, Cream);
  SetLightBackground(Memo_Eng_Male, MaleBlue);
  SetLightBackground(Memo_Rus_Male, MaleBlue);
  SetLightBackground(Memo_Eng_Female, FemalePink);
  SetLightBackground(Memo_Rus_Female, FemalePink);
  for (QPlainTextEdit* memo : {Memo_Eng_Male, Memo_Rus_Male, Memo_Eng_Female, Memo_Rus_Female}) SetMemoSelection(memo);

  SetEditMode(false);

  const std::span<const Command> commands = MainWindowCommands();
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i].glyph) commandControls_[i].SetIcon(GlyphIcon(commands[i].glyph));

  Bmp_Modified = LoadGlyph(ModifiedGlyph);
  Bmp_Present = LoadGlyph(PresentGlyph);

  // The dialogs start in the current directory, or in the root when it
  // cannot be had.
  QString directory = QDir::toNativeSeparators(QDir::currentPath());
  if (directory.isEmpty()) directory = QDir::toNativeSeparators(QDir::rootPath());
  for (const FileDialogKind kind :
       {FileDialogKind::Open, FileDialogKind::Save, FileDialogKind::PoExport, FileDialogKind::PoImport})
    SetDialogDirectory(kind, directory);

  Grid->SetDefaultRowHeight(qAbs(UiFont().pixelSize()) + 8);
  // Making row 1 current raises the cell-selection event, so the panes show
  // the first monster.
  Grid->MoveToRow(1);
  UpdateProgress();
}

void TForm_Main::FormShow() { Grid->setFocus(); }

void TForm_Main::FormDestroy() {
  Bmp_Modified = QPixmap();
  Bmp_Present = QPixmap();
}

void TForm_Main::FormResize() {
  const int w = centralWidget()->width() / 2 - 2 * Border;
  const QRect grid = Grid->geometry();
  clientAnchors_->SetBounds(Grid, QRect(grid.x(), grid.y(), w, grid.height()));

  // Column widths here include the grid line right of each cell.
  const int line = MonsterGrid::GridLineWidth;
  const int nameCell = (Grid->ClientWidthFor(w) - ColWidth_Num - ColWidth_State) / 2 - line;
  Grid->SetColWidth(0, ColWidth_Num);
  Grid->SetColWidth(1, nameCell + line);
  Grid->SetColWidth(2, nameCell + line);
  Grid->SetColWidth(3, ColWidth_State);

  const QRect search = Edit_Search->geometry();
  clientAnchors_->SetBounds(Edit_Search, QRect(search.x(), search.y(), w + Spacing - search.x(), search.height()));

  const QRect pages = Pages->geometry();
  clientAnchors_->SetBounds(Pages, QRect(w + 3 * Spacing, pages.y(), w, pages.height()));

  // The status panel stands under the pages, never under the search box:
  // its left edge keeps the design's distance to theirs, its right edge its
  // distance to the window's.
  const QRect status = Panel_Status->geometry();
  const int statusLeft = w + 3 * Spacing + Border;
  clientAnchors_->SetBounds(Panel_Status,
                            QRect(statusLeft, status.y(), qMax(0, status.x() + status.width() - statusLeft), status.height()));
}

void TForm_Main::PageResize(QWidget* page, AnchorSet* anchors, QLabel* labelEng, QPlainTextEdit* memoEng,
                            QLabel* labelRus, QPlainTextEdit* memoRus) {
  const int h = (page->height() - Spacing) / 2;
  const int engTop = labelEng->y() + labelEng->height() + Spacing;
  const int memoHeight = h - engTop - Spacing;
  anchors->SetBounds(memoEng, QRect(memoEng->x(), engTop, memoEng->width(), memoHeight));
  anchors->SetBounds(labelRus, QRect(labelRus->x(), h + Spacing, labelRus->width(), labelRus->height()));
  const int rusTop = labelRus->y() + labelRus->height() + Spacing;
  anchors->SetBounds(memoRus, QRect(memoRus->x(), rusTop, memoRus->width(), memoHeight));
}

void TForm_Main::Tab_MaleResize() {
  PageResize(Tab_Male, maleAnchors_, Label_Eng_Male, Memo_Eng_Male, Label_Rus_Male, Memo_Rus_Male);
}

void TForm_Main::Tab_FemaleResize() {
  PageResize(Tab_Female, femaleAnchors_, Label_Eng_Female, Memo_Eng_Female, Label_Rus_Female, Memo_Rus_Female);
}

void TForm_Main::FormClose(QCloseEvent* event) {
  if (editor_.CanClose()) {
    event->accept();
    if (journal_) journal_->Closed();
  } else {
    event->ignore();
  }
}

void TForm_Main::KeepDesignedClientHeight() {
  // The menu bar's height is known for sure only once it is laid out on its
  // screen, after the window was sized; until the user resizes the window,
  // keep the client area at its designed height below it.
  if (size() != fittedSize_) return;
  // A window whose frame and menu bar are thinner than designed would be
  // shorter than the smallest one: there the smallest size wins.
  int height = qMax(ClientDesignSize.height() + menuBar()->height(), minimumHeight());
  const QScreen* screen = this->screen();
  if (screen) height = FitSize(QSize(width(), height), minimumSize(), heldFrame_, screen->availableGeometry()).height();
  if (height == this->height()) return;
  QPoint pos(x(), y() + (this->height() - height) / 2);
  if (screen) pos = KeepInside(pos, QSize(width(), height), heldFrame_, screen->availableGeometry());
  move(pos);
  resize(width(), height);
  fittedSize_ = size();
}

void TForm_Main::KeepClientBesidePanels() {
  // A docked panel takes its room beside the client area, never from it:
  // squeezed, the halving layout would put the pages over the buttons. The
  // window grows by what the client lacks (moved left as far as it must to
  // stay on the screen) and shrinks and moves back by as much once no panel
  // is docked, so that without panels it is as designed.
  if (!isVisible()) return;  // placed as designed when shown; room is made after
  QWidget* client = centralWidget();
  const bool sized = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  const QScreen* screen = this->screen();
  if (panels_->AnyDocked()) {
    const int before = width();
    // What the client lacks, and what the docked panels lack of the width
    // they ask for (one column of them: the widest's want).
    int panelsLacking = 0;
    for (const QDockWidget* panel : panels_->Panels())
      if (panel->isVisibleTo(this) && !panel->isFloating())
        panelsLacking = qMax(panelsLacking, panel->sizeHint().width() - panel->width());
    const int lacking = qMax(0, ClientDesignSize.width() - client->width()) + panelsLacking;
    client->setMinimumWidth(ClientDesignSize.width());
    layout()->invalidate();
    // The window can no longer be smaller than the client and the panels at
    // their least (each panel's list keeps its rows); it grows to that at
    // once.
    const int beforeHeight = height();
    panelsLeast_ = layout()->minimumSize();
    HoldMinimumWindowSize(this, heldFrame_, heldLeast_, panelsLeast_);
    // Up to the screen's edge: a panel wider than the room left there is
    // narrowed, not pushed off the screen with its close button.
    QSize wanted = size();
    if (lacking > 0 && sized && width() < before + lacking) wanted.setWidth(before + lacking);
    if (screen && sized) wanted = FitSize(wanted, minimumSize(), heldFrame_, screen->availableGeometry());
    if (wanted != size()) resize(wanted);
    if (size() != QSize(before, beforeHeight) && screen) {
      const QPoint at = pos();
      move(KeepInside(pos(), size(), heldFrame_, screen->availableGeometry()));
      panelsShift_ += at.x() - x();
      panelsRise_ += at.y() - y();
    }
    if (sized) {
      panelsGrowth_ += width() - before;
      panelsHeightGrowth_ += height() - beforeHeight;
    }
  } else {
    client->setMinimumWidth(0);
    panelsLeast_ = QSize();
    HoldMinimumWindowSize(this, heldFrame_, heldLeast_, panelsLeast_);
    if ((panelsGrowth_ > 0 || panelsHeightGrowth_ > 0) && sized) {
      resize(qMax(minimumWidth(), width() - qMax(0, panelsGrowth_)),
             qMax(minimumHeight(), height() - qMax(0, panelsHeightGrowth_)));
      // Back where it stood before it grew, as far as the screen allows.
      QPoint at(x() + panelsShift_, y() + panelsRise_);
      if (screen) at = KeepInside(at, size(), heldFrame_, screen->availableGeometry());
      move(at);
    }
    panelsGrowth_ = 0;
    panelsHeightGrowth_ = 0;
    panelsShift_ = 0;
    panelsRise_ = 0;
  }
}

void TForm_Main::PlaceFloatingPanel(QDockWidget* panel) {
  // A floated panel stays where it was docked, and the window then shrinks
  // back under it: moved off the Russian pane it would cover, beside the
  // window where the screen has room, else over the list.
  const QScreen* screen = this->screen();
  if (!panel->isFloating() || !panel->isVisible() || !screen) return;
  QPlainTextEdit* memo = Pages->currentWidget() == Tab_Female ? Memo_Rus_Female : Memo_Rus_Male;
  const QRect pane(memo->mapToGlobal(QPoint(0, 0)), memo->size());
  if (!panel->frameGeometry().intersects(pane)) return;
  const QRect desktop = screen->availableGeometry();
  const QRect window = frameGeometry();
  const QSize size = panel->frameGeometry().size();
  QPoint at(window.left(), window.top());
  if (window.right() + size.width() <= desktop.right())
    at.setX(window.right() + 1);
  else if (window.left() - size.width() >= desktop.left())
    at.setX(window.left() - size.width());
  else if (const int room = Pages->mapToGlobal(QPoint(0, 0)).x() - window.left(); size.width() > room)
    panel->resize(qMax(panel->minimumWidth(), room - (size.width() - panel->width())), panel->height());
  panel->move(KeepInside(at, panel->size(), panel->frameGeometry().size() - panel->size(), desktop));
}

bool TForm_Main::FormShortCut(int key) {
  const QWidget* focus = QApplication::focusWidget();
  FocusRole role = FocusRole::Other;
  if (focus == Memo_Rus_Male || focus == Memo_Rus_Female)
    role = FocusRole::RussianPane;
  else if (focus == Memo_Eng_Male || focus == Memo_Eng_Female)
    role = FocusRole::EnglishPane;
  else if (focus == Grid)
    role = FocusRole::List;
  else if (focus == Edit_Search)
    role = FocusRole::Search;
  switch (RouteFocusKey(role, IsEditMode(), key)) {
    case KeyCommand::Accept: Btn_OKClick(); return true;
    case KeyCommand::Edit: Btn_EditClick(); return true;
    case KeyCommand::Cancel: Btn_CancelClick(); return true;
    case KeyCommand::Close: close(); return true;
    case KeyCommand::None: return false;
  }
  return false;
}

QAction* TForm_Main::MenuShortcut(const QKeyEvent& key) const {
  const int command = CommandForKey(MainWindowCommands(), key);
  return command < 0 ? nullptr : commandControls_[command].menuItem;
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The real frame is known once the window is shown and framed, and may
  // change with it.
  if (watched == this && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
    HoldMinimumWindowSize(this, heldFrame_, heldLeast_, panelsLeast_);
  // A docked panel whose least size grew (its contents made after the
  // first paint, a list added) gets its room as when it was docked.
  if (watched == this && type == QEvent::LayoutRequest && !panelsLeast_.isEmpty() && !panelsRoomPending_) {
    panelsRoomPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          panelsRoomPending_ = false;
          if (!panelsLeast_.isEmpty() && layout()->minimumSize() != panelsLeast_) KeepClientBesidePanels();
        },
        Qt::QueuedConnection);
  }
  if (type == QEvent::Resize && watched == menuBar())
    // Not from inside the layout that resized the menu bar: the window's
    // geometry is being set there.
    QMetaObject::invokeMethod(this, &TForm_Main::KeepDesignedClientHeight, Qt::QueuedConnection);
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  // Only the key as sent to the control holding the focus in this window;
  // a key its control ignored comes by again on its way to the parents.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || watched != focus || focus->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A text field with the focus keeps its own undo and redo (Ctrl+Z,
  // Ctrl+Shift+Z, Ctrl+Y); elsewhere they are the work's.
  const bool undoKey = key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y);
  const bool redoKey = (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Y) ||
                       (key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Z);
  if (undoKey || redoKey) {
    const auto* line = qobject_cast<const QLineEdit*>(focus);
    const auto* memo = qobject_cast<const QPlainTextEdit*>(focus);
    if ((line && !line->isReadOnly()) || (memo && !memo->isReadOnly())) {
      // Redo has Ctrl+Y beside Ctrl+Shift+Z in the panes, on every platform.
      if (memo && key->key() == Qt::Key_Y) {
        event->accept();
        if (type == QEvent::KeyPress) static_cast<QPlainTextEdit*>(focus)->redo();
        return true;
      }
      return false;
    }
    if (key->key() == Qt::Key_Y) {
      event->accept();
      if (type == QEvent::KeyPress && MenuItem_Redo->isEnabled()) MenuItem_Redo->trigger();
      return true;
    }
  }
  if (QAction* item = MenuShortcut(*key)) {
    // Claimed at ShortcutOverride so that neither a text control nor Qt's
    // own shortcut handling takes it; run once, at KeyPress, if enabled.
    event->accept();
    if (type == QEvent::KeyPress && item->isEnabled()) item->trigger();
    return true;
  }
  if (type == QEvent::KeyPress) return FormShortCut(key->key());
  return false;
}

void TForm_Main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm_Main::closeEvent(QCloseEvent* event) { FormClose(event); }

void TForm_Main::SelectMonster(int row) { editor_.ShowMonster(MonsterAtRow(row)); }

void TForm_Main::StartJournal(const QString& dataFolder) {
  if (journal_) return;
  journal_ = std::make_unique<JournalKeeper>(*this, editor_, QDir::currentPath(), dataFolder);
  checks_->SetDataFolder(dataFolder);
  if (const QString terms = TermFilePath(dataFolder, QDir::currentPath()); terms != terms_->Path()) {
    terms_->SetPath(terms);
    // Read at the first paint; read again when that has been.
    if (terms_->WasLoaded() && !terms_->Load())
      ShowNotice(QStringLiteral("Глоссарий не прочитан: ") + terms_->Problem());
  }
  journal_->notice = [this](const QString& text) { ShowJournalState(text); };
  for (QPlainTextEdit* memo : {Memo_Rus_Male, Memo_Rus_Female})
    connect(memo, &QPlainTextEdit::textChanged, this, [this] {
      if (IsEditMode()) journal_->Typed();
    });
  journal_->Begin();
}

void TForm_Main::SetStatus(const QString& text) { status_->SetMode(text); }

void TForm_Main::UpdateProgress() {
  status_->ShowProgress(CountProgress(Document()));
  const ReviewProgress review = Document().Review().Progress();
  status_->ShowReviewProgress(review.reviewed, review.present, review.reviewed + review.needsReview > 0);
}

void TForm_Main::ShowJournalState(const QString& text) {
  status_->ShowJournalState(text, journal_ && journal_->Writing());
}

void TForm_Main::ShowNotice(const QString& text) { status_->ShowNotice(text); }

void TForm_Main::RunBusy(const std::function<void()>& work) {
  // The wait cursor while work runs here, restored however it ends.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  work();
}

// --- Painting ---

void TForm_Main::GridDrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected) {
  DrawMonsterCell(Document(), painter, Grid->palette(), column, row, rect, selected, Bmp_Modified, Bmp_Present);
}

void TForm_Main::PagesDrawTab(QPainter& painter, int index, const QRect& rect, bool) {
  painter.fillRect(rect, Pages->widget(index) == Tab_Male ? MaleBlue : FemalePink);
  const QFont font = Pages->font();
  const QString caption = Pages->tabText(index);
  const int x = rect.left() + (rect.width() - QFontMetrics(font).horizontalAdvance(caption)) / 2;
  const int y = rect.top() + (rect.height() - qAbs(font.pixelSize())) / 2;
  WriteText(painter, rect, x, y, caption, font, DarkText);  // on the light tab colour, whatever the palette
}

// --- Commands ---

void TForm_Main::GridSelectCell(int row) { SelectMonster(row); }
void TForm_Main::Btn_EditClick() { editor_.Edit(); }
void TForm_Main::Btn_OKClick() { editor_.Accept(); }
void TForm_Main::Btn_CancelClick() { editor_.Cancel(); }
void TForm_Main::Btn_RestoreClick() { editor_.Restore(); }
void TForm_Main::Btn_NewClick() { editor_.New(); }
void TForm_Main::Btn_LoadClick() { editor_.Open(); }
void TForm_Main::Btn_SaveClick() { editor_.Save(); }
void TForm_Main::MenuItem_SaveSameClick() { editor_.SaveToSameFile(); }
void TForm_Main::MenuItem_ExitClick() { close(); }
void TForm_Main::MenuItem_SpellingClick() { marks_->SetSpellingShown(MenuItem_Spelling->isChecked()); }
void TForm_Main::MenuItem_AboutClick() { TForm_About::ShowModal(this); }
void TForm_Main::MenuItem_ExportPoClick() { po_.ExportPo(); }
void TForm_Main::MenuItem_ImportPoClick() { po_.ImportPo(); }
void TForm_Main::MenuItem_ChecksClick() { checks_->ShowOrHide(); }
void TForm_Main::MenuItem_NextFindingClick() { checks_->GoToNext(true); }
void TForm_Main::MenuItem_PreviousFindingClick() { checks_->GoToNext(false); }
void TForm_Main::MenuItem_SimilarClick() { similar_->toggleViewAction()->trigger(); }
void TForm_Main::MenuItem_TakeSimilar1Click() { TakeSimilar(0); }
void TForm_Main::MenuItem_TakeSimilar2Click() { TakeSimilar(1); }
void TForm_Main::MenuItem_TakeSimilar3Click() { TakeSimilar(2); }
void TForm_Main::MenuItem_TakeSentence1Click() { TakeSentence(0); }
void TForm_Main::MenuItem_TakeSentence2Click() { TakeSentence(1); }
void TForm_Main::MenuItem_TakeSentence3Click() { TakeSentence(2); }
void TForm_Main::MenuItem_AttachMemoryClick() { AttachMemories(*similar_, dialogs_->ChooseMemories()); }
void TForm_Main::MenuItem_DetachMemoryClick() { DetachMemories(*this, *this, *similar_); }
void TForm_Main::Edit_SearchChange() { editor_.Search(Edit_Search->text()); }

void TForm_Main::MenuItem_FemaleFromMaleClick() { GenderVersionOfPage(true); }
void TForm_Main::MenuItem_MaleFromFemaleClick() { GenderVersionOfPage(false); }

void TForm_Main::GenderVersionOfPage(bool toFemale) {
  if (!IsEditMode()) return;
  // The forms are proven by the dictionary: a command given before it is
  // loaded waits for it.
  if (marks_) marks_->WaitForSpelling();
  const GenderVersion version = ProposeGenderVersion(*this, toFemale, marks_ ? marks_->Engine() : nullptr);
  if (!version.problem.isEmpty()) {
    ShowNotice(version.problem);
    return;
  }
  if (version.changes.isEmpty()) {
    ShowNotice(QStringLiteral("Менять нечего: английские тексты не различаются местоимениями"));
    return;
  }
  QList<GenderChange> taken;
  const QString title = toFemale ? QStringLiteral("Женский вариант из мужского") : QStringLiteral("Мужской вариант из женского");
  const bool took = GenderReview::Run(this, title, version.source, version.changes, taken);
  activateWindow();
  if (took) TakeGenderVersion(*this, version, taken);
  FocusPane(version.target);
}

void TForm_Main::TakeSimilar(int place) {
  if (const std::optional<AnsiString> russian = similar_->Match(place)) TakeText(*this, *russian);
}

void TForm_Main::TakeSentence(int place) {
  if (const std::optional<AnsiString> russian = similar_->SentenceMatch(place)) InsertText(*this, *russian);
}

void TForm_Main::MenuItem_NextUntranslatedClick() {
  status_->RunNoticeCommand([this] { GoToUntranslated(Document(), *this, *this, true); });
}

void TForm_Main::MenuItem_PreviousUntranslatedClick() {
  status_->RunNoticeCommand([this] { GoToUntranslated(Document(), *this, *this, false); });
}

void TForm_Main::MenuItem_FindClick() { FindWindow()->Open(false); }

void TForm_Main::MenuItem_FindNextClick() {
  if (IsEditMode()) return;
  if (!find_.HasQuery()) {
    FindWindow()->Open(false);
    return;
  }
  status_->RunNoticeCommand([this] { find_.FindNext(true); });
}

void TForm_Main::MenuItem_FindPreviousClick() {
  if (IsEditMode()) return;
  if (!find_.HasQuery()) {
    FindWindow()->Open(false);
    return;
  }
  status_->RunNoticeCommand([this] { find_.FindNext(false); });
}

void TForm_Main::MenuItem_ReplaceClick() { FindWindow()->Open(true); }

void TForm_Main::MenuItem_UndoReplaceClick() {
  if (IsEditMode()) return;
  status_->RunNoticeCommand([this] {
    if (find_.CanUndoReplace())
      find_.UndoReplace();
    else
      ShowNotice(QStringLiteral("Нет замены, которую можно отменить"));
  });
}

void TForm_Main::MenuItem_UndoClick() {
  if (IsEditMode()) return;
  status_->RunNoticeCommand([this] {
    if (Document().History().canUndo())
      Document().History().undo();
    else
      ShowNotice(QStringLiteral("Нет правки, которую можно отменить"));
  });
}

void TForm_Main::MenuItem_RedoClick() {
  if (IsEditMode()) return;
  status_->RunNoticeCommand([this] {
    if (Document().History().canRedo())
      Document().History().redo();
    else
      ShowNotice(QStringLiteral("Нет правки, которую можно повторить"));
  });
}

void TForm_Main::MenuItem_HistoryClick() { history_->toggleViewAction()->trigger(); }

void TForm_Main::MenuItem_BringBackCancelledClick() {
  status_->RunNoticeCommand([this] {
    if (!editor_.BringBackCancelled()) ShowNotice(QStringLiteral("Нет отменённого текста, который можно вернуть"));
  });
}

void TForm_Main::MenuItem_LineBreakClick() {
  // Typed into the Russian pane of the page shown, as Enter would in any
  // other editor (Enter itself accepts here).
  QPlainTextEdit* memo = MalePageActive() ? Memo_Rus_Male : Memo_Rus_Female;
  if (!IsEditMode()) return;
  memo->setFocus();
  QTextCursor cursor = memo->textCursor();
  cursor.insertText(QStringLiteral("\n"));
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

void TForm_Main::MenuItem_ReopenClosedClick() {
  status_->RunNoticeCommand([this] {
    if (!journal_ || !journal_->RestoreClosed()) ShowNotice(QStringLiteral("Нет закрытой работы, которую можно вернуть"));
  });
}

void TForm_Main::MenuItem_SetDraftClick() { review_->SetState(ReviewState::Draft); }
void TForm_Main::MenuItem_SetNeedsReviewClick() { review_->SetState(ReviewState::NeedsReview); }
void TForm_Main::MenuItem_SetReviewedClick() { review_->SetState(ReviewState::Reviewed); }
void TForm_Main::MenuItem_NextToReviewClick() {
  status_->RunNoticeCommand([this] { review_->GoToNeedingReview(true); });
}
void TForm_Main::MenuItem_PreviousToReviewClick() {
  status_->RunNoticeCommand([this] { review_->GoToNeedingReview(false); });
}
void TForm_Main::MenuItem_ReviewNoteClick() { review_->EditNote(); }
void TForm_Main::MenuItem_ReviewPanelClick() { review_->PanelToggle()->trigger(); }
void TForm_Main::MenuItem_AddTermClick() {
  const bool male = MalePageActive();
  QPlainTextEdit* english = male ? Memo_Eng_Male : Memo_Eng_Female;
  QPlainTextEdit* russian = male ? Memo_Rus_Male : Memo_Rus_Female;
  // A selection spans lines as paragraph separators; a term is one line.
  const auto selected = [](QPlainTextEdit* memo) {
    return memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u' ').simplified();
  };
  TermEntry entry{selected(english), IsEditMode() ? selected(russian) : QString(), QString()};
  if (AddTermWithDialog(this, *terms_, entry)) ShowNotice(QStringLiteral("Термин добавлен в глоссарий"));
  activateWindow();
}

void TForm_Main::MenuItem_GlossaryClick() {
  GlossaryDialog dialog(this, *terms_);
  dialog.exec();
  activateWindow();
}

void TForm_Main::MenuItem_ImportGlossaryClick() {
  const QString path = dialogs_->ChooseGlossary(false);
  if (path.isEmpty()) return;
  const TermImport in = ReadTermImport(path);
  if (!in.error.isEmpty()) {
    Messages().Show(MessageIcon::Warning,
                    QStringLiteral("Глоссарий не импортирован: %1: %2").arg(QDir::toNativeSeparators(path), in.error));
    return;
  }
  int added = 0, replaced = 0;
  QString error;
  if (!terms_->Merge(in.entries, added, replaced, error)) {
    Messages().Show(MessageIcon::Warning, QStringLiteral("Глоссарий не записан: ") + error);
    return;
  }
  const QString summary = QStringLiteral("Импорт глоссария: новых терминов %1, заменено %2, пропущено %3")
                              .arg(added)
                              .arg(replaced)
                              .arg(in.warnings.size());
  ShowNotice(summary);
  if (!in.warnings.isEmpty()) {
    QStringList shown = in.warnings.mid(0, 10);
    if (in.warnings.size() > 10) shown.append(QStringLiteral("…и ещё %1").arg(in.warnings.size() - 10));
    Messages().Show(MessageIcon::Information, summary + QStringLiteral(":\n") + shown.join(u'\n'));
  }
}

void TForm_Main::MenuItem_ExportGlossaryClick() {
  const QString path = dialogs_->ChooseGlossary(true);
  if (path.isEmpty()) return;
  if (const QString error = WriteTbx(path, terms_->Entries()); !error.isEmpty()) {
    Messages().Show(MessageIcon::Warning,
                    QStringLiteral("Глоссарий не записан в %1: %2").arg(QDir::toNativeSeparators(path), error));
    return;
  }
  ShowNotice(QStringLiteral("Глоссарий записан: терминов %1").arg(terms_->Entries().size()));
}

void TForm_Main::MenuItem_ReplaceUnheldClick() {
  if (IsEditMode()) return;
  status_->RunNoticeCommand([this] { unheld_.ReplaceAll(); });
}

void TForm_Main::OpenRecent(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    ShowError(QStringLiteral("Файл «%1» не найден.\nОн убран из списка последних файлов.")
                  .arg(QDir::toNativeSeparators(fileName)));
    RecentFiles::Remove(fileName);
    return;
  }
  editor_.Open(fileName);
}

FindDialog* TForm_Main::FindWindow() {
  if (findDialog_) return findDialog_;
  findDialog_ = new FindDialog(find_, this);
  findDialog_->wentToMatch = [this] {
    activateWindow();
    raise();
    // In edit mode the match is in a Russian pane, which has the focus.
    if (!IsEditMode()) Grid->setFocus();
  };
  return findDialog_;
}

// --- EditorView ---

QPlainTextEdit* TForm_Main::Memo(Pane pane) const {
  switch (pane) {
    case Pane::EngMale: return Memo_Eng_Male;
    case Pane::RusMale: return Memo_Rus_Male;
    case Pane::EngFemale: return Memo_Eng_Female;
    case Pane::RusFemale: return Memo_Rus_Female;
  }
  return Memo_Eng_Male;
}

AnsiString TForm_Main::PaneText(Pane pane) const { return AnsiFromMemoText(MemoPlainText(Memo(pane))); }

void TForm_Main::SetPaneText(Pane pane, const AnsiString& text) {
  QPlainTextEdit* memo = Memo(pane);
  const QString shown = MemoTextFromAnsi(text);
  if (MemoPlainText(memo) != shown) {
    const auto fill = [&] { PaneLayout::SetText(memo, shown); };
    if (marks_)
      marks_->FillPane(memo, fill);
    else
      fill();
  }
  if (marks_) marks_->ScheduleCount();
}

void TForm_Main::ReplacePaneText(Pane pane, const AnsiString& text) {
  QPlainTextEdit* memo = Memo(pane);
  const QString shown = MemoTextFromAnsi(text);
  if (MemoPlainText(memo) == shown) return;
  QTextCursor cursor(memo->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(shown);
  cursor.endEditBlock();
  memo->setTextCursor(cursor);
}

void TForm_Main::InsertPaneText(Pane pane, const AnsiString& text) {
  QPlainTextEdit* memo = Memo(pane);
  QTextCursor cursor = memo->textCursor();
  QString shown = MemoTextFromAnsi(text);
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QString whole = memo->toPlainText();
  const qsizetype at = cursor.position();
  if (at > 0 && !whole[at - 1].isSpace()) shown.prepend(QLatin1Char(' '));
  if (at < whole.size() && !whole[at].isSpace()) shown.append(QLatin1Char(' '));
  cursor.insertText(shown);
  cursor.endEditBlock();
  memo->setTextCursor(cursor);
}

int TForm_Main::CurrentRow() const { return Grid->Row(); }

void TForm_Main::MakeRowCurrent(int row) {
  if (row == Grid->Row()) return;
  Grid->MoveToRow(row);
}

int TForm_Main::CurrentMonster() const { return MonsterAtRow(Grid->Row()); }

void TForm_Main::MakeMonsterCurrent(int index) {
  if (index < 0 || index >= MonsterCount) return;
  MakeRowCurrent(RowOfMonster(index));
}

void TForm_Main::SetEditMode(bool editing) {
  Grid->setEnabled(!editing);
  Edit_Search->setEnabled(!editing);
  SetReadOnly(Memo_Rus_Male, !editing);
  SetReadOnly(Memo_Rus_Female, !editing);
  const std::span<const Command> commands = MainWindowCommands();
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i].mode != CommandMode::Always)
      commandControls_[i].SetEnabled(editing == (commands[i].mode == CommandMode::Editing));
  SetStatus(editing ? EditingText : ViewingText);
  if (findDialog_) findDialog_->SetEditMode(editing);
  if (history_) history_->SetEditMode(editing);
  if (marks_) marks_->ScheduleCount();
}

bool TForm_Main::IsEditMode() const { return MenuItem_OK->isEnabled(); }

bool TForm_Main::MalePageActive() const { return Pages->currentWidget() == Tab_Male; }

void TForm_Main::FocusPane(Pane pane) { Memo(pane)->setFocus(); }

void TForm_Main::FocusGrid() { Grid->setFocus(); }

int TForm_Main::PaneCursor(Pane pane) const { return Memo(pane)->textCursor().position(); }

void TForm_Main::SetPaneCursor(Pane pane, int position) {
  QPlainTextEdit* memo = Memo(pane);
  QTextCursor cursor(memo->document());
  cursor.setPosition(qBound(0, position, memo->document()->characterCount() - 1));
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

void TForm_Main::RepaintGrid() {
  // The header row shows only the fixed captions and the names never
  // change: only the status cells that now show another state are painted.
  Grid->RepaintChangedStates();
  // Every command that changes the table repaints the list.
  UpdateProgress();
}

void TForm_Main::SetMalePageActive(bool male) { Pages->setCurrentWidget(male ? Tab_Male : Tab_Female); }

void TForm_Main::SelectInPane(Pane pane, qsizetype start, qsizetype length) {
  // The memo holds each CR LF as one line break.
  const AnsiString text = PaneText(pane);
  const int from = int(start - text.left(start).count("\r\n"));
  const int to = int(start + length - text.left(start + length).count("\r\n"));
  QPlainTextEdit* memo = Memo(pane);
  QTextCursor cursor(memo->document());
  cursor.setPosition(qMin(from, memo->document()->characterCount() - 1));
  cursor.setPosition(qMin(to, memo->document()->characterCount() - 1), QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

bool TForm_Main::RunFileDialog(FileDialogKind kind, QString& fileName) { return dialogs_->Run(kind, fileName); }

void TForm_Main::SetDialogFileName(const QString& fileName) { dialogs_->SetFileName(fileName); }

void TForm_Main::SetDialogDirectory(FileDialogKind kind, const QString& directory) {
  dialogs_->SetDirectory(kind, directory);
}
