// The place for panels: hidden, a panel leaves the window as it was; shown
// or hidden is remembered.

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/temporary_settings.h"
#include "ui/panels.h"

class PanelsTest : public QObject {
  Q_OBJECT

  TemporarySettings settings_{QStringLiteral("panels_test")};

 private Q_SLOTS:
  void hiddenPanelLeavesTheLayoutAndIsRemembered() {
    QMainWindow window;
    auto* central = new QLabel(QStringLiteral("centre"));
    window.setCentralWidget(central);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect before = central->geometry();

    PanelHost host(window);
    QAction* toggle = host.AddPanel(new QDockWidget(QStringLiteral("Похожие тексты")), QStringLiteral("similar"));
    QCoreApplication::processEvents();
    QCOMPARE(central->geometry(), before);  // hidden: not a pixel of room taken
    toggle->trigger();
    QTRY_VERIFY(host.Panels().front()->isVisible());
    QVERIFY(central->width() < before.width());
    QCOMPARE(QSettings().value(QStringLiteral("panels/similar")).toBool(), true);
    window.close();  // the window's own close hides the dock: not the user's choice
    QCOMPARE(QSettings().value(QStringLiteral("panels/similar")).toBool(), true);

    QMainWindow again;
    again.setCentralWidget(new QLabel);
    PanelHost next(again);
    next.AddPanel(new QDockWidget, QStringLiteral("similar"));
    again.show();
    QVERIFY(next.Panels().front()->isVisible());
    next.Panels().front()->toggleViewAction()->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("panels/similar")).toBool(), false);
  }
};

QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
