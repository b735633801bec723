#include "ui/Unit_about.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

#include "ui/glyphs.h"

#ifndef KMD_AUTHOR_EMAIL
#error "KMD_AUTHOR_EMAIL must be defined by the build"
#endif

std::function<bool(const QUrl&)> TForm_About::OpenUrl = [](const QUrl& url) {
  return QDesktopServices::openUrl(url);
};

QString TForm_About::AuthorEmail() { return QStringLiteral(KMD_AUTHOR_EMAIL); }

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(left, top, width, height);
  return label;
}

}  // namespace

TForm_About::TForm_About(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form_About"));
  setWindowTitle(QStringLiteral("О программе"));
  setFixedSize(285, 141);

  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  // The nearest the system has to an 8-point "MS Sans Serif" at 120 dpi:
  // Arial-metric sans serif, so the texts fit the label widths of the design.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  font.setWeight(QFont::Normal);
  setFont(font);

  Label_Name = MakeLabel(this, "Label_Name", QStringLiteral("Редактор описаний монстров для"),
                         8, 12, 233, 16);
  Label_Version = MakeLabel(this, "Label_Version",
                            QStringLiteral("KELVA g16.2 russian release 0.15"), 8, 36, 205, 16);
  Label_Email = MakeLabel(this, "Label_Email", QStringLiteral("E-mail:"), 8, 68, 41, 16);
  Label_Email2 = MakeLabel(this, "Label_Email2", AuthorEmail(), 60, 68, 129, 16);
  // The address is a build setting and may be longer than the design's
  // label: the label grows with it, up to the box's right margin.
  Label_Email2->resize(
      std::clamp(Label_Email2->fontMetrics().horizontalAdvance(Label_Email2->text()) + 1, 129,
                 width() - 8 - 60),
      16);
  QPalette linkPal = Label_Email2->palette();
  linkPal.setColor(QPalette::WindowText, linkPal.color(QPalette::Highlight));
  Label_Email2->setPalette(linkPal);
  Label_Email2->setCursor(Qt::PointingHandCursor);
  Label_Email2->installEventFilter(this);

  Btn_OK = new QToolButton(this);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_OK->setGeometry(104, 100, 73, 29);
  Btn_OK->setAutoRaise(true);
  Btn_OK->setText(QStringLiteral("Ясно"));
  Btn_OK->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Btn_OK->setIconSize(QSize(16, 16));
  // Like the main window's tool buttons it never holds the focus, so Space
  // cannot press it; Enter and Escape reach the box itself.
  Btn_OK->setFocusPolicy(Qt::NoFocus);

  FormCreate();

  if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TForm_About::ShowModal(QWidget* owner) {
  // Guarded: the owner may take the box with it while it is shown.
  QPointer<TForm_About> box = new TForm_About(owner);
  box->exec();
  delete box;
}

void TForm_About::FormCreate() {
  Btn_OK->setIcon(GlyphIcon("Pic_OK"));
  connect(Btn_OK, &QToolButton::clicked, this, &TForm_About::Btn_OKClick);
}

void TForm_About::Btn_OKClick() { close(); }

void TForm_About::FormShortCut(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      close();
      event->ignore();
      break;
    default:
      break;
  }
}

void TForm_About::FormClose(QCloseEvent* event) {
  // Nothing to keep or ask: the box simply closes.
  Q_UNUSED(event);
}

void TForm_About::Label_Email2Click() {
  // The handler's answer changes nothing: the box stays open either way.
  if (OpenUrl) OpenUrl(QUrl(QStringLiteral("mailto:") + Label_Email2->text()));
}

void TForm_About::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      FormShortCut(event);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TForm_About::closeEvent(QCloseEvent* event) {
  FormClose(event);
  QDialog::closeEvent(event);
}

bool TForm_About::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label_Email2 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        Label_Email2->rect().contains(mouse->position().toPoint())) {
      Label_Email2Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
