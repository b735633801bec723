// The side panels fit on the screen at the designed size and at twice the
// scale: both docked, the checks panel shows its statistics and eight
// findings uncut and the similar texts their first row, and no panel, title
// or close button leaves the screen; a floated panel does not open over the
// Russian pane; the list's header and names fit their columns. Each case
// runs this program again as a child on the offscreen platform with a
// screen of its own and QT_SCALE_FACTOR, fixed when the application starts.

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <cstring>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/checks_panel.h"
#include "ui/look.h"
#include "ui/monster_grid.h"
#include "ui/similar_panel.h"

namespace {

// When this is the first of exactly two arguments, main runs as the child that shows the window
// and prints the report, instead of running the tests.
const char* const ChildArgument = "--show-panels";

// Rectangles travel through JSON as [x, y, width, height]; ArrayRect reads them back, so [10, 20,
// 300, 200] becomes QRect(10, 20, 300, 200).
QJsonArray RectArray(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ArrayRect(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}
// Screen coordinates, the same as frameGeometry of top-level windows, so the two can be compared
// directly.
QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Five rounds of waiting and event processing leave time for layouts, queued calls and after-paint
// builds that earlier events themselves queue.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QTest::qWait(30);
    QCoreApplication::processEvents();
  }
}

// This is the child's side of the test: it loads the sample game, shows the window and both
// panels, and writes one compact JSON report to standard output. Exit codes 4 (names not loaded),
// 3 (window never exposed) and 5 (similar texts not ready within 20 s) show where it stopped; the
// parent prints the code with standard error.
int ShowPanelsAndReport(int argc, char** argv, const QString& gameFolder) {
  QApplication app(argc, argv);
  WorkModel work;
  if (!LoadGameNames(work, gameFolder)) return 4;
  // A dozen findings: doubled spaces in the first monsters' texts.
  TranslationTexts texts;
  // Only the Russian text is set; the English stays empty.
  for (int i = 0; i < 12; ++i)
    texts.Set(i, UnicodeToAnsi(QStringLiteral("Серый  зверь  бродит.")), AnsiString());
  work.ApplyTexts(texts, QStringLiteral("test"));
  TForm_Main form(work);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 3;
  Settle();
  // Every rectangle the parent checks must lie inside this area.
  QJsonObject report{{"available", RectArray(form.screen()->availableGeometry())}};
  // The list's header and a long name beside the room their columns give.
  const QFontMetrics bold(ListBoldFont()), plain(ListFont());
  report["condensed"] = QFontInfo(ListFont()).family() == QStringLiteral("DejaVu Sans Condensed");
  // The bold caption gets 3 pixels before it and 1 after, and a plain name gets 2. Both are
  // compared with column 1's width minus its one-pixel grid line.
  report["header"] = 3 + bold.horizontalAdvance(QStringLiteral("Английское название")) + 1;
  report["name"] = 2 + plain.horizontalAdvance(QStringLiteral("пепельный нетопырь"));
  report["column"] = form.Grid->ColWidth(1) - 1;

  form.Checks()->SetDataFolder(QDir::tempPath());
  form.MenuItem_ChecksClick();
  form.Checks()->Flush();
  form.MenuItem_SimilarClick();
  if (!QTest::qWaitFor([&form] { return form.Similar()->IsReady(); }, 20000)) return 5;
  Settle();
  ChecksPanel* checks = form.Checks();
  QTreeView* list = checks->List;
  // The height of one finding's row; the parent requires the viewport to hold VisibleFindings such
  // rows.
  const QRect firstRow = list->visualRect(list->model()->index(0, 0));
  report["window"] = RectArray(form.frameGeometry());
  report["checks"] = RectArray(checks->frameGeometry());
  report["similar"] = RectArray(form.Similar()->frameGeometry());
  // The label's real height beside the height it asks for; a smaller real height means the
  // statistics are cut.
  report["words"] = QJsonArray{checks->Label_Words->height(), checks->Label_Words->sizeHint().height()};
  report["findings"] = QJsonArray{int(checks->Listed().size()), list->viewport()->height(), firstRow.height()};
  QListWidget* similar = form.Similar()->List();
  // The parent requires the list's viewport to be at least five line spacings tall.
  report["similarRows"] = QJsonArray{similar->viewport()->height(), 5 * similar->fontMetrics().lineSpacing()};

  // Floated where it was docked, while the window goes back to its size.
  checks->setFloating(true);
  Settle();
  // Measured after floating and settling, together with the Russian pane's rectangle on the
  // screen, which the floated panel must not cover.
  report["floated"] = RectArray(checks->frameGeometry());
  report["russian"] = RectArray(Global(form.Memo_Rus_Male));
  std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
  return 0;
}

}  // namespace

class PanelsFitTest : public QObject {
  Q_OBJECT

  QTemporaryDir game_;

 private slots:
  // The sample game is written once, and both rows share its folder.
  void initTestCase() { QVERIFY(WriteSampleGame(game_.path())); }
  void fitOnTheScreen_data();
  void fitOnTheScreen();
};

void PanelsFitTest::fitOnTheScreen_data() {
  // With dpr 1 and QT_SCALE_FACTOR 2, the 1920x1080 screen gives the window 960x540 logical
  // pixels.
  QTest::addColumn<QSize>("screen");  // in device pixels
  QTest::addColumn<QString>("scale");
  QTest::newRow("designed size") << QSize(1024, 768) << QStringLiteral("1");
  QTest::newRow("twice the scale") << QSize(1920, 1080) << QStringLiteral("2");
}

void PanelsFitTest::fitOnTheScreen() {
  QFETCH(QSize, screen);
  QFETCH(QString, scale);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The offscreen platform reads its single screen from this file.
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
  // The child's settings go into the temporary folder, so they start empty and the user's own are
  // not touched.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  child.setProcessEnvironment(env);
  // Runs this same program with the child argument and the game folder; main tells the two runs
  // apart by that argument.
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildArgument), game_.path()});
  QVERIFY(child.waitForFinished(60000));
  QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
           qPrintable(QString::number(child.exitCode()) + u' ' + QString::fromLocal8Bit(child.readAllStandardError())));
  const QJsonObject report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
  QVERIFY(!report.isEmpty());
  const QRect available = ArrayRect(report["available"]);
  // The window and both docked panels must lie within the available area.
  for (const char* dock : {"window", "checks", "similar"})
    QVERIFY2(available.contains(ArrayRect(report[dock])),
             qPrintable(QStringLiteral("%1 off the screen: %2").arg(QLatin1String(dock), QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)))));
  const QJsonArray words = report["words"].toArray();
  QVERIFY2(words[0].toInt() >= words[1].toInt(), "the statistics are cut");
  const QJsonArray findings = report["findings"].toArray();
  QVERIFY(findings[0].toInt() >= ChecksPanel::VisibleFindings);
  QVERIFY2(findings[1].toInt() >= ChecksPanel::VisibleFindings * findings[2].toInt(),
           qPrintable(QStringLiteral("%1 pixels for rows of %2").arg(findings[1].toInt()).arg(findings[2].toInt())));
  const QJsonArray similarRows = report["similarRows"].toArray();
  QVERIFY(similarRows[0].toInt() >= similarRows[1].toInt());
  QVERIFY2(!ArrayRect(report["floated"]).intersects(ArrayRect(report["russian"])), "floated over the Russian pane");
  QVERIFY(available.contains(ArrayRect(report["floated"])));
  // Skipped only after the screen checks, so those still count when the font is missing.
  if (!report["condensed"].toBool()) QSKIP("DejaVu Sans Condensed is not installed: the list's texts are wider");
  QVERIFY(report["header"].toInt() <= report["column"].toInt());
  QVERIFY(report["name"].toInt() <= report["column"].toInt());
}

int main(int argc, char** argv) {
  // Any other arguments go unchanged to QTest::qExec, which runs the test cases.
  if (argc == 3 && std::strcmp(argv[1], ChildArgument) == 0)
    return ShowPanelsAndReport(argc, argv, QString::fromLocal8Bit(argv[2]));
  QApplication app(argc, argv);
  PanelsFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "panels_fit_test.moc"
