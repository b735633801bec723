// Enter and Escape by the role of the focused control and the mode, without
// a window.

#include <QTest>

#include "ui/key_router.h"

// Registers the enum with QMetaType so the data columns below can hold it and QFETCH can read it
// back; the next line does the same for KeyCommand.
Q_DECLARE_METATYPE(FocusRole)
Q_DECLARE_METATYPE(KeyCommand)

class KeyRoutingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // One row per focus role and mode, with the command Enter and Escape must each yield. The
  // English pane gives Accept and Cancel in both modes, while the Russian pane in view mode gives
  // None for Enter, so there Enter does nothing instead of accepting.
  void routes_data() {
    QTest::addColumn<FocusRole>("focus");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<KeyCommand>("enter");
    QTest::addColumn<KeyCommand>("escape");
    using F = FocusRole;
    using K = KeyCommand;
    QTest::newRow("Russian pane, editing") << F::RussianPane << true << K::Accept << K::Cancel;
    QTest::newRow("Russian pane, viewing") << F::RussianPane << false << K::None << K::Close;
    QTest::newRow("English pane, editing") << F::EnglishPane << true << K::Accept << K::Cancel;
    QTest::newRow("English pane, viewing") << F::EnglishPane << false << K::Accept << K::Cancel;
    QTest::newRow("list, viewing") << F::List << false << K::Edit << K::Close;
    QTest::newRow("list, editing") << F::List << true << K::None << K::Close;
    QTest::newRow("search, viewing") << F::Search << false << K::Edit << K::Close;
    QTest::newRow("search, editing") << F::Search << true << K::None << K::Close;
    QTest::newRow("note, viewing") << F::Other << false << K::None << K::Close;
    QTest::newRow("note, editing") << F::Other << true << K::None << K::Close;
  }

  // Return and the keypad's Enter must route alike. Space stands for every other key and yields
  // None whatever the row.
  void routes() {
    QFETCH(FocusRole, focus);
    QFETCH(bool, editing);
    QFETCH(KeyCommand, enter);
    QFETCH(KeyCommand, escape);
    QCOMPARE(RouteFocusKey(focus, editing, Qt::Key_Return), enter);
    QCOMPARE(RouteFocusKey(focus, editing, Qt::Key_Enter), enter);  // the keypad's
    QCOMPARE(RouteFocusKey(focus, editing, Qt::Key_Escape), escape);
    QCOMPARE(RouteFocusKey(focus, editing, Qt::Key_Space), KeyCommand::None);
  }
};

// No QApplication is built, so RouteFocusKey is checked as a plain function of role, mode and key.
QTEST_APPLESS_MAIN(KeyRoutingTest)
#include "key_routing_test.moc"
