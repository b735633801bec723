// The main window comes back where it was closed: place, size and docks,
// kept within the screen. Each run is a child on the offscreen platform with
// a screen of its own, as the program is started again.

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "data/work_model.h"
#include "ui/Unit_main.h"
#include "ui/checks_panel.h"
#include "ui/window_memory.h"

namespace {

const char* const ChildArgument = "--run-window";

QJsonArray RectArray(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ArrayRect(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

// argv: [program, ChildArgument, "x,y,w,h" or "-"]. Opens the window as the
// program does, moves it there and docks the checks panel on the left when
// asked, closes it, and prints where it stood when shown.
int RunWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  WorkModel work;
  TForm_Main form(work);
  RestoreWindowPlacement(form);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 3;
  QTest::qWait(50);
  QCoreApplication::processEvents();
  const QJsonObject report{{"available", RectArray(form.screen()->availableGeometry())},
                           {"frame", RectArray(form.frameGeometry())},
                           {"client", RectArray(form.geometry())},
                           {"checks", form.Checks()->isVisible()},
                           {"left", form.dockWidgetArea(form.Checks()) == Qt::LeftDockWidgetArea}};
  const QStringList place = QString::fromLatin1(argv[2]).split(QLatin1Char(','));
  if (place.size() == 4) {
    form.addDockWidget(Qt::LeftDockWidgetArea, form.Checks());
    form.Checks()->show();
    QCoreApplication::processEvents();
    form.setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
    QCoreApplication::processEvents();
  }
  form.close();
  RememberWindowPlacement(form);
  std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
  return 0;
}

}  // namespace

class WindowMemoryTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QJsonObject Run(QSize screen, const QString& place) {
    const QString config = dir_.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return {};
    const QJsonObject one{{"name", "test"}, {"x", 0}, {"y", 0}, {"width", screen.width()},
                          {"height", screen.height()}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
    file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{one}}}).toJson());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildArgument), place});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      qWarning("%s", child.readAllStandardError().constData());
      return {};
    }
    return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
  }

 private slots:
  void comesBackWhereItWasClosed() {
    const QSize large(1920, 1080);
    const QJsonObject first = Run(large, QStringLiteral("500,460,1300,560"));
    QVERIFY(!first.isEmpty());
    QVERIFY(!first["checks"].toBool());
    const QJsonObject second = Run(large, QStringLiteral("-"));
    QCOMPARE(ArrayRect(second["client"]), QRect(500, 460, 1300, 560));
    QVERIFY(second["checks"].toBool());
    QVERIFY(second["left"].toBool());

    // On a smaller screen the window stays on it, whole.
    const QJsonObject small = Run(QSize(1024, 768), QStringLiteral("-"));
    const QRect available = ArrayRect(small["available"]);
    const QRect frame = ArrayRect(small["frame"]);
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                       .arg(frame.width()).arg(frame.height())));
  }
};

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], ChildArgument) == 0) return RunWindow(argc, argv);
  QApplication app(argc, argv);
  WindowMemoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_memory_test.moc"
