/*
 * Tests the About box with Qt Test: its fixed size, window flags, font and centring, the place and
 * text of each control, the e-mail link's look and width, every way it closes, and its modal run.
 * The link tests swap the static TForm_About::OpenUrl seam for a UrlRecorder that records each URL
 * and returns a chosen answer, so no mail program starts. Each test builds its own box; tests that
 * send keys or clicks first show it and wait until it is exposed or active.
 */
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui/Unit_about.h"

namespace {

// The address the link shows and the mailto URL carries, taken from the build's define.
const QString Email = QStringLiteral(KMD_AUTHOR_EMAIL);

// Replaces the URL seam for one test and records what reaches it.
class UrlRecorder {
 public:
  // Saves the current OpenUrl so the destructor can put it back; the lambda captures this, so the
  // recorder must outlive every click the test sends.
  explicit UrlRecorder(bool answer) : saved_(TForm_About::OpenUrl) {
    TForm_About::OpenUrl = [this, answer](const QUrl& url) {
      urls.append(url);
      return answer;
    };
  }
  // Restoring in the destructor limits the swap to one test, even when a failed check returns
  // early.
  ~UrlRecorder() { TForm_About::OpenUrl = saved_; }
  // Each URL in the order it reached OpenUrl.
  QList<QUrl> urls;

 private:
  std::function<bool(const QUrl&)> saved_;
};

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void window();
  void controls_data();
  void controls();
  void emailLink();
  void closing_data();
  void closing();
  void otherKeysLeaveItOpen();
  void mailLink_data();
  void mailLink();
  void showModalRunsAndFrees();
};

void AboutTest::window() {
  TForm_About box;
  QCOMPARE(box.objectName(), QStringLiteral("Form_About"));
  QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
  // Equal size, minimum and maximum pin the box at 285 by 141 so it cannot be resized.
  QCOMPARE(box.size(), QSize(285, 141));
  QCOMPARE(box.minimumSize(), QSize(285, 141));
  QCOMPARE(box.maximumSize(), QSize(285, 141));

  const Qt::WindowFlags flags = box.windowFlags();
  for (Qt::WindowType wanted : {Qt::Dialog, Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                Qt::WindowCloseButtonHint, Qt::MSWindowsFixedSizeDialogHint})
    QVERIFY(flags.testFlag(wanted));
  for (Qt::WindowType unwanted : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowContextHelpButtonHint})
    QVERIFY(!flags.testFlag(unwanted));

  QCOMPARE(box.palette().color(QPalette::Window), box.palette().color(QPalette::Button));
  QCOMPARE(box.font().pixelSize(), 13);
  QCOMPARE(box.font().weight(), QFont::Normal);

  // Allows two pixels, x and y differences added, for rounding when the box is centred on the
  // screen's available area.
  const QPoint centre = box.screen()->availableGeometry().center();
  QVERIFY2((box.geometry().center() - centre).manhattanLength() <= 2,
           qPrintable(QStringLiteral("box at %1,%2")
                          .arg(box.geometry().center().x())
                          .arg(box.geometry().center().y())));

  auto* ok = box.findChild<QToolButton*>(QStringLiteral("Btn_OK"));
  QVERIFY(ok);
  QVERIFY(ok->autoRaise());
  QCOMPARE(ok->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  QVERIFY(!ok->icon().isNull());
}

void AboutTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  QTest::newRow("Label_Name") << "Label_Name" << QRect(8, 12, 233, 16)
                              << QStringLiteral("Редактор описаний монстров для");
  QTest::newRow("Label_Version") << "Label_Version" << QRect(8, 36, 205, 16)
                                 << QStringLiteral("KELVA g16.2 russian release 0.15");
  QTest::newRow("Label_Email") << "Label_Email" << QRect(8, 68, 41, 16)
                               << QStringLiteral("E-mail:");
  QTest::newRow("Btn_OK") << "Btn_OK" << QRect(104, 100, 73, 29) << QStringLiteral("Ясно");
}

void AboutTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  TForm_About box;
  auto* control = box.findChild<QWidget*>(name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), place);
  // Labels must also fit their whole text in their width; the only non-label row, Btn_OK, is
  // checked for its text alone.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QCOMPARE(label->text(), text);
    // The whole text shows inside the label.
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= place.width());
  } else {
    QCOMPARE(qobject_cast<QToolButton*>(control)->text(), text);
  }
}

void AboutTest::emailLink() {
  TForm_About box;
  auto* link = box.findChild<QLabel*>(QStringLiteral("Label_Email2"));
  QVERIFY(link);
  QCOMPARE(link->text(), Email);
  QCOMPARE(link->pos(), QPoint(60, 68));
  QCOMPARE(link->height(), 16);
  // At least the design's width, wider when the address needs it, never past
  // the box's right margin.
  const int needed = link->fontMetrics().horizontalAdvance(Email);
  QVERIFY(link->width() >= 129);
  // 285 - 8 - 60 = 217 is the room from the link's left edge to the right margin, so an address
  // needing 250 pixels only has to get 217.
  QVERIFY(link->width() >= qMin(needed, 285 - 8 - 60));
  // right() is left + width - 1, so the link must end before x 277, the margin's edge.
  QVERIFY(link->geometry().right() < 285 - 8);
  QCOMPARE(link->palette().color(QPalette::WindowText), box.palette().color(QPalette::Highlight));
  QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
}

void AboutTest::closing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Return") << "Return";
  QTest::newRow("keypad Enter") << "Enter";
  QTest::newRow("Escape") << "Escape";
  QTest::newRow("close box") << "close";
  QTest::newRow("close event") << "QCloseEvent";
  QTest::newRow("Btn_OK") << "Btn_OK";
}

void AboutTest::closing() {
  QFETCH(QString, how);
  TForm_About box;
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));

  // Presses go straight to the box, not through the focused control.
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(&box, &press);
    // Closing does not consume the key.
    QVERIFY(!press.isAccepted());
  };
  if (how == "Return") {
    key(Qt::Key_Return);
  } else if (how == "Enter") {
    // Keypad Enter carries KeypadModifier, as a real keypad key does.
    key(Qt::Key_Enter, Qt::KeypadModifier);
  } else if (how == "Escape") {
    key(Qt::Key_Escape);
  } else if (how == "close") {
    QVERIFY(box.close());
  } else if (how == "QCloseEvent") {
    QCloseEvent close;
    QApplication::sendEvent(&box, &close);
    // An accepted close event means the box agreed to close.
    QVERIFY(close.isAccepted());
  } else {
    QTest::mouseClick(box.findChild<QToolButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
  }
  QVERIFY(!box.isVisible());
}

void AboutTest::otherKeysLeaveItOpen() {
  TForm_About box;
  box.show();
  box.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&box));
  // Keys go where a user's would: to the focused control, if any.
  for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_A, Qt::Key_F1, Qt::Key_Space}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, k);
    QVERIFY2(box.isVisible(), qPrintable(QKeySequence(k).toString()));
  }
}

void AboutTest::mailLink_data() {
  QTest::addColumn<bool>("handlerAnswer");
  QTest::newRow("mail program opened") << true;
  QTest::newRow("no mail program") << false;
}

void AboutTest::mailLink() {
  QFETCH(bool, handlerAnswer);
  UrlRecorder recorder(handlerAnswer);
  TForm_About box;
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  auto* link = box.findChild<QLabel*>(QStringLiteral("Label_Email2"));

  // A right click must open nothing.
  QTest::mouseClick(link, Qt::RightButton);
  QVERIFY(recorder.urls.isEmpty());

  // A left click sends exactly one mailto URL whose path is the address, whichever answer the
  // handler gives, and the box stays open.
  QTest::mouseClick(link, Qt::LeftButton);
  QCOMPARE(recorder.urls.size(), 1);
  QCOMPARE(recorder.urls[0].toString(), QStringLiteral("mailto:") + Email);
  QCOMPARE(recorder.urls[0].scheme(), QStringLiteral("mailto"));
  QCOMPARE(recorder.urls[0].path(), Email);
  QVERIFY(box.isVisible());

  // A press on the address released elsewhere is no click.
  QTest::mousePress(link, Qt::LeftButton);
  // The release lands at (-5, -5), outside the label.
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
  QCOMPARE(recorder.urls.size(), 1);
}

void AboutTest::showModalRunsAndFrees() {
  QWidget owner;
  owner.show();
  QPointer<QWidget> shown;
  bool wasModal = false;
  // A zero timer fires only once ShowModal's event loop runs; it finds the box as the active modal
  // widget, notes whether it is modal and parented to owner, then sends Escape to close it.
  QTimer::singleShot(0, [&] {
    shown = QApplication::activeModalWidget();
    if (!shown) return;
    wasModal = shown->objectName() == QStringLiteral("Form_About") &&
               shown->parentWidget() == &owner && shown->isModal();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(shown, &escape);
  });
  // Safety net: a box that ignores Escape is closed so the test cannot hang.
  QTimer::singleShot(5000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  // Blocks until the box is closed.
  TForm_About::ShowModal(&owner);
  QVERIFY(wasModal);
  // The QPointer turns null when the box is deleted, so this checks that ShowModal frees the box
  // after it closes.
  QVERIFY(shown.isNull());
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
