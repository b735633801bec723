// Where the main window opens on screens of several sizes and scales. Each
// case runs this program again as a child on the offscreen platform with a
// screen of its own (and QT_SCALE_FACTOR), since both are fixed when the
// application starts; the child shows the window and prints where it stands.

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "data/work_model.h"
#include "ui/Unit_main.h"

namespace {

const char* const ChildArgument = "--show-window";

QJsonArray RectArray(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ArrayRect(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

int ShowWindowAndReport(int argc, char** argv) {
  QApplication app(argc, argv);
  WorkModel work;
  TForm_Main form(work);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 3;
  // The window's height follows its menu bar once that is laid out.
  QTest::qWait(50);
  QCoreApplication::processEvents();
  const QJsonObject report{{"available", RectArray(form.screen()->availableGeometry())},
                           {"frame", RectArray(form.frameGeometry())},
                           {"client", RectArray(form.geometry())},
                           {"menu", form.menuBar()->height()}};
  std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
  return 0;
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheScreen_data();
  void opensOnTheScreen();
};

void WindowPlacementTest::opensOnTheScreen_data() {
  QTest::addColumn<QSize>("screen");  // in device pixels
  QTest::addColumn<QString>("scale");
  QTest::newRow("usual screen") << QSize(1024, 768) << QStringLiteral("1");
  QTest::newRow("large screen") << QSize(1920, 1080) << QStringLiteral("1");
  QTest::newRow("just the design") << QSize(700, 500) << QStringLiteral("1");
  QTest::newRow("narrower than the design") << QSize(660, 600) << QStringLiteral("1");
  QTest::newRow("scaled, room enough") << QSize(1920, 1080) << QStringLiteral("2");
  QTest::newRow("scaled 1.5") << QSize(1280, 800) << QStringLiteral("1.5");
  QTest::newRow("scaled, too low") << QSize(1366, 768) << QStringLiteral("2");
  QTest::newRow("scaled, too small") << QSize(1024, 768) << QStringLiteral("2");
}

void WindowPlacementTest::opensOnTheScreen() {
  QFETCH(QSize, screen);
  QFETCH(QString, scale);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  {
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QJsonObject one{{"name", "test"}, {"x", 0}, {"y", 0}, {"width", screen.width()},
                          {"height", screen.height()}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
    file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{one}}}).toJson());
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildArgument)});
  QVERIFY(child.waitForFinished(30000));
  QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAllStandardError());
  const QJsonObject report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
  QVERIFY(!report.isEmpty());
  const QRect available = ArrayRect(report["available"]);
  const QRect frame = ArrayRect(report["frame"]);
  const QRect client = ArrayRect(report["client"]);
  const int menu = report["menu"].toInt();
  const QSize margins = frame.size() - client.size();
  QCOMPARE(available.size(), (QSizeF(screen) / scale.toDouble()).toSize());

  // The designed client area below the menu bar (or the smallest window,
  // frame included, when that is more), shrunk to the screen where it must
  // be, never below the smallest window. Until the window is shown its frame
  // is only guessed (8 x 31 pixels at most), so the shrunk window may leave
  // up to that much of the screen unused.
  const QSize smallest = QSize(640, 480) - margins;
  const QSize most = QSize(681, 417 + menu).expandedTo(smallest);
  const QSize guessedFrame(8, 31);
  const auto sized = [&](int got, int mostOf, int least, int room, int margin, int guess) {
    if (mostOf + margin <= room - guess) return got == mostOf;
    return got <= mostOf && got >= least && (got == least || room - (got + margin) <= guess);
  };
  QVERIFY2(sized(client.width(), most.width(), smallest.width(), available.width(), margins.width(), guessedFrame.width()),
           qPrintable(QString::number(client.width())));
  QVERIFY2(sized(client.height(), most.height(), smallest.height(), available.height(), margins.height(),
                 guessedFrame.height()),
           qPrintable(QString::number(client.height())));
  // Centred where it fits, as it always opened on a screen with room (the
  // height only roughly: the smallest height is enforced after the window
  // was centred at the guessed one); its top left corner on the screen's
  // where it cannot fit.
  const QPoint centred = available.center() - QPoint(client.width() / 2, client.height() / 2);
  if (frame.width() <= available.width()) {
    QVERIFY(frame.left() >= available.left() && frame.right() <= available.right());
    if (client.width() == most.width()) QCOMPARE(frame.x(), centred.x());
  } else {
    QCOMPARE(frame.x(), available.x());
  }
  if (frame.height() <= available.height()) {
    QVERIFY(frame.top() >= available.top() && frame.bottom() <= available.bottom());
    QVERIFY(qAbs(frame.center().y() - available.center().y()) <= guessedFrame.height() / 2 + 2);
  } else {
    QCOMPARE(frame.y(), available.y());
  }
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], ChildArgument) == 0) return ShowWindowAndReport(argc, argv);
  QApplication app(argc, argv);
  WindowPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
