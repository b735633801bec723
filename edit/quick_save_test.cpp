// "Сохранить в тот же файл": the file last opened or saved, written with no
// dialog, through the checks Save makes.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/editor.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_messages.h"
#include "tests/support/translation_bytes.h"

namespace {

AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

const QString NoteTooLong = QStringLiteral(
    "Длина строки \"От автора\" превышает максимально допустимую.\n"
    "Сократите строку как минимум до 127 символов.");

}  // namespace

class QuickSaveTest : public QObject {
  Q_OBJECT

  // What each test works on, made afresh before it: its own document first.
  struct Rig {
    WorkModel work;
    FakeView view;
    Editor editor{work, view};
  };
  std::unique_ptr<Rig> rig_;
  QTemporaryDir dir_;

  QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }
  // The male text of index as the file at path holds it, read into a
  // document of its own.
  static AnsiString SavedMale(const QString& path, int index) {
    WorkModel read;
    LoadTranslations(read, path);
    return read.Monsters[index].Text_Rus_Male;
  }

 private Q_SLOTS:
  void init() {
    rig_ = std::make_unique<Rig>();
    rig_->view.editor = &rig_->editor;
    rig_->editor.New();
  }

  // After Open: the file opened, no dialog; after Save: the file saved.
  void writesTheFileLastOpenedOrSaved() {
    QVERIFY(WriteFile(Path("opened.dat"), Bytes().Header().Str("").Record(3, A("старый"), {}).End().data));
    rig_->view.dialogAnswers = {{true, Path("opened.dat")}};
    rig_->editor.Open();
    QCOMPARE(rig_->editor.CurrentFile(), Path("opened.dat"));
    rig_->work.Accept(3, A("новый"), {});
    int asked = 0;
    rig_->editor.mayOverwrite = [&](const QString& fileName) {
      ++asked;
      return fileName == Path("opened.dat");
    };
    rig_->editor.SaveToSameFile();
    QCOMPARE(rig_->view.dialogsRun, QStringList{QStringLiteral("open")});
    QCOMPARE(asked, 1);
    QVERIFY(!rig_->work.IsModified());
    QCOMPARE(SavedMale(Path("opened.dat"), 3), A("новый"));

    rig_->editor.mayOverwrite = nullptr;
    rig_->view.dialogAnswers = {{true, Path("saved.dat")}};
    rig_->editor.Save();
    QCOMPARE(rig_->editor.CurrentFile(), Path("saved.dat"));
    rig_->work.Accept(4, A("ещё"), {});
    rig_->editor.SaveToSameFile();
    QCOMPARE(rig_->view.dialogsRun.size(), 2);
    QCOMPARE(SavedMale(Path("saved.dat"), 4), A("ещё"));
  }

  // Where there is no such file, or it must not be written, Save's way.
  void withoutAFileItIsSave() {
    rig_->view.dialogAnswers = {{true, Path("first.dat")}};
    rig_->editor.SaveToSameFile();
    QCOMPARE(rig_->view.dialogsRun, QStringList{QStringLiteral("save")});
    QVERIFY(QFile::exists(Path("first.dat")));

    // New starts a work of no file.
    rig_->editor.New();
    QCOMPARE(rig_->editor.CurrentFile(), QString());

    // A file read in part is not written over with the part.
    QVERIFY(WriteFile(Path("damaged.dat"), Bytes().Header().Str("").Record(3, A("часть"), {}).data));
    {
      RecordingMessages messages;
      rig_->view.dialogAnswers = {{true, Path("damaged.dat")}};
      rig_->editor.Open();
      QCOMPARE(messages.entries.size(), 1);
    }
    QCOMPARE(rig_->editor.CurrentFile(), QString());

    // The change check says no: nothing written.
    rig_->view.dialogAnswers = {{true, Path("kept.dat")}};
    rig_->editor.Save();
    const QByteArray before = [&] {
      QFile f(Path("kept.dat"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    rig_->work.Accept(5, A("не записано"), {});
    rig_->editor.mayOverwrite = [](const QString&) { return false; };
    rig_->editor.SaveToSameFile();
    QFile f(Path("kept.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(rig_->work.IsModified());
    rig_->editor.mayOverwrite = nullptr;

    // A note too long: said, nothing written.
    RecordingMessages messages;
    rig_->work.SetNote(AnsiString(128, 'a'));
    rig_->editor.SaveToSameFile();
    QCOMPARE(messages.texts(), QStringList{NoteTooLong});
    QVERIFY(rig_->work.IsModified());
  }
};

QTEST_GUILESS_MAIN(QuickSaveTest)
#include "quick_save_test.moc"
