// Widget tests keep their settings in a temporary folder: opening and saving
// through the dialogs, the recent list and the panels leave the user's
// configuration folder untouched.

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"

namespace {

// Lists every file below dir, hidden and nested ones included, so an empty result means nothing
// was written there.
QStringList FilesIn(const QString& dir) {
  QStringList files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

}  // namespace

class SettingsPlaceTest : public QObject {
  Q_OBJECT

  // Where the user's settings would go: set before the first QSettings.
  QTemporaryDir userConfig_;
  std::unique_ptr<TemporarySettings> settings_;
  QTemporaryDir gameDir_;
  QTemporaryDir files_;

 private slots:
  void initTestCase() {
    // Set before any QSettings exists, so on platforms that read XDG_CONFIG_HOME the default
    // per-user location falls inside userConfig_, where stray files can be found.
    qputenv("XDG_CONFIG_HOME", userConfig_.path().toLocal8Bit());
    settings_ = std::make_unique<TemporarySettings>(QStringLiteral("settings_place_test"));
    QVERIFY(WriteSampleGame(gameDir_.path()));
  }

  void dialogsRecentFilesAndPanelsStayInTheTestsFolder() {
    {
      ShownWindow shown;
      TForm_Main& form = shown.form;
      QVERIFY(LoadGameNames(shown.work, gameDir_.path()));
      shown.work.Accept(3, "changed", {});
      for (QFileDialog* dialog : {form.SaveDialog(), form.OpenDialog()}) {
        // The zero-delay timer fires inside the dialog's own event loop, types the path into the
        // file name field and accepts. The save writes Work.dat, and the load then opens that same
        // file.
        QTimer::singleShot(0, dialog, [dialog, path = files_.filePath(QStringLiteral("Work.dat"))] {
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
          static_cast<QDialog*>(dialog)->accept();
        });
        if (dialog == form.SaveDialog())
          form.Btn_SaveClick();
        else
          form.Btn_LoadClick();
      }
      // Toggles each checkable MenuItem_ action, so the panel states are stored as well.
      for (QAction* action : form.findChildren<QAction*>())
        if (action->isCheckable() && action->objectName().startsWith(QStringLiteral("MenuItem_"))) action->toggle();
    }
    QVERIFY(QFile::exists(files_.filePath(QStringLiteral("Work.dat"))));
    // Nothing must be in the user folder, and something must be in the test's own settings folder.
    QCOMPARE(FilesIn(userConfig_.path()), QStringList());
    QVERIFY(!FilesIn(settings_->dir.path()).isEmpty());
  }
};

QTEST_MAIN(SettingsPlaceTest)
#include "settings_place_test.moc"
