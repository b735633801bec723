// "Сохранить в тот же файл": the file last opened or saved, written with no
// dialog, through the checks Save makes.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "data/monster_table.h"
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

  FakeView view_;
  Editor editor_{view_};
  QTemporaryDir dir_;

  QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }
  AnsiString SavedMale(const QString& path, int index) {
    ClearTranslations();
    LoadTranslations(path);
    return Monsters[index].Text_Rus_Male;
  }

 private Q_SLOTS:
  void init() {
    ClearTranslations();
    view_.editor = &editor_;
    view_.dialogsRun.clear();
    view_.dialogAnswers.clear();
    editor_.mayOverwrite = nullptr;
    editor_.New();
  }

  // After Open: the file opened, no dialog; after Save: the file saved.
  void writesTheFileLastOpenedOrSaved() {
    QVERIFY(WriteFile(Path("opened.dat"), Bytes().Header().Str("").Record(3, A("старый"), {}).End().data));
    view_.dialogAnswers = {{true, Path("opened.dat")}};
    editor_.Open();
    QCOMPARE(editor_.CurrentFile(), Path("opened.dat"));
    Work().Accept(3, A("новый"), {});
    int asked = 0;
    editor_.mayOverwrite = [&](const QString& fileName) {
      ++asked;
      return fileName == Path("opened.dat");
    };
    editor_.SaveToSameFile();
    QCOMPARE(view_.dialogsRun, QStringList{QStringLiteral("open")});
    QCOMPARE(asked, 1);
    QVERIFY(!Work().IsModified());
    QCOMPARE(SavedMale(Path("opened.dat"), 3), A("новый"));

    editor_.mayOverwrite = nullptr;
    view_.dialogAnswers = {{true, Path("saved.dat")}};
    editor_.Save();
    QCOMPARE(editor_.CurrentFile(), Path("saved.dat"));
    Work().Accept(4, A("ещё"), {});
    editor_.SaveToSameFile();
    QCOMPARE(view_.dialogsRun.size(), 2);
    QCOMPARE(SavedMale(Path("saved.dat"), 4), A("ещё"));
  }

  // Where there is no such file, or it must not be written, Save's way.
  void withoutAFileItIsSave() {
    view_.dialogAnswers = {{true, Path("first.dat")}};
    editor_.SaveToSameFile();
    QCOMPARE(view_.dialogsRun, QStringList{QStringLiteral("save")});
    QVERIFY(QFile::exists(Path("first.dat")));

    // New starts a work of no file.
    editor_.New();
    QCOMPARE(editor_.CurrentFile(), QString());

    // A file read in part is not written over with the part.
    QVERIFY(WriteFile(Path("damaged.dat"), Bytes().Header().Str("").Record(3, A("часть"), {}).data));
    {
      RecordingMessages messages;
      view_.dialogAnswers = {{true, Path("damaged.dat")}};
      editor_.Open();
      QCOMPARE(messages.entries.size(), 1);
    }
    QCOMPARE(editor_.CurrentFile(), QString());

    // The change check says no: nothing written.
    view_.dialogAnswers = {{true, Path("kept.dat")}};
    editor_.Save();
    const QByteArray before = [&] {
      QFile f(Path("kept.dat"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Work().Accept(5, A("не записано"), {});
    editor_.mayOverwrite = [](const QString&) { return false; };
    editor_.SaveToSameFile();
    QFile f(Path("kept.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(Work().IsModified());
    editor_.mayOverwrite = nullptr;

    // A note too long: said, nothing written.
    RecordingMessages messages;
    CurrentCopyright().SetCopyrightText(AnsiString(128, 'a'));
    editor_.SaveToSameFile();
    QCOMPARE(messages.texts(), QStringList{NoteTooLong});
    QVERIFY(Work().IsModified());
  }
};

QTEST_GUILESS_MAIN(QuickSaveTest)
#include "quick_save_test.moc"
