/*
 * Checks the glossary readers and writer of term_exchange against byte strings. The cases cover a
 * peer's TBX file, the later layout, a round trip through TbxBytes and a second parse by Python's
 * XML library. They also cover files refused whole, entries left out with warnings, CSV variants
 * and the choice of reader by content. The readers are fed through a QBuffer, so only
 * ReadTermImport touches the file system, and line numbers in expected messages count each
 * literal's lines from 1.
 */
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "interchange/term_exchange.h"

// Lets QList<TermEntry> serve as a data column in csv_data and be fetched in csv.
Q_DECLARE_METATYPE(QList<TermEntry>)

namespace {

// A QBuffer is seekable, so ReadLimited asks for the bytes left plus one.
TermImport FromTbx(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadTbx(buffer);
}

TermImport FromCsv(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadTermCsv(buffer);
}

// The first note holds <, & and double quotes, so writing must escape them and reading must
// restore them. The second has no note, so no <note> element is written for it.
const QList<TermEntry> Written = {
    {QStringLiteral("Trapper"), QStringLiteral("Зверобой"), QStringLiteral("гильдия <охотников> & \"друзья\"")},
    {QStringLiteral("Drakalor Chain"), QStringLiteral("Цепь Дракалор"), QString()},
};

}  // namespace

class TermExchangeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A glossary as a peer writes it: a DOCTYPE naming the TBX-Basic DTD, a
  // header, notes and definitions, terms in tig and in ntig/termGrp, a
  // language tag with a region, a second Russian term, an entry of other
  // languages only.
  void peerFileRead() {
    const TermImport in = FromTbx(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE martif SYSTEM "TBXBasiccoreStructV02.dtd">
<martif type="TBX-Basic" xml:lang="en-US">
  <martifHeader>
    <fileDesc><sourceDesc><p>Exported from a term base</p></sourceDesc></fileDesc>
    <encodingDesc><p type="XCSURI">TBXBasicXCSV02.xcs</p></encodingDesc>
  </martifHeader>
  <text>
    <body>
      <termEntry id="c1">
        <descrip type="subjectField">game</descrip>
        <langSet xml:lang="en-US">
          <tig>
            <term>Trapper</term>
            <termNote type="partOfSpeech">noun</termNote>
          </tig>
        </langSet>
        <langSet xml:lang="ru-RU">
          <tig><term>Зверобой</term></tig>
          <tig><term>Охотник</term></tig>
        </langSet>
        <note>northern guild</note>
      </termEntry>
      <termEntry id="c2">
        <descrip type="definition">the chain of mountains</descrip>
        <langSet xml:lang="en"><ntig><termGrp><term>Drakalor <hi type="bold">Chain</hi></term></termGrp></ntig></langSet>
        <langSet xml:lang="ru"><ntig><termGrp><term>Цепь Дракалор</term></termGrp></ntig></langSet>
      </termEntry>
      <termEntry id="c3">
        <langSet xml:lang="de"><tig><term>Fallensteller</term></tig></langSet>
        <langSet xml:lang="ru"><tig><term>Ловец</term></tig></langSet>
      </termEntry>
    </body>
  </text>
</martif>
)");
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    QCOMPARE(in.entries, (QList<TermEntry>{
                             {QStringLiteral("Trapper"), QStringLiteral("Зверобой"), QStringLiteral("northern guild")},
                             {QStringLiteral("Drakalor Chain"), QStringLiteral("Цепь Дракалор"),
                              QStringLiteral("the chain of mountains")},
                         }));
    QCOMPARE(in.warnings, QStringList{QStringLiteral("строка 29: нет английского термина; пропущен")});
  }

  void laterLayoutRead() {
    // The default namespace on <tbx> changes nothing, because elements are matched by local name.
    const TermImport in = FromTbx(R"(<?xml version="1.0"?>
<tbx type="TBX-Basic" style="dca" xml:lang="en" xmlns="urn:iso:std:iso:30042:ed-2">
 <text><body>
  <conceptEntry id="a">
   <langSec xml:lang="en"><termSec><term>elf</term></termSec></langSec>
   <langSec xml:lang="ru"><termSec><term>эльф</term></termSec></langSec>
  </conceptEntry>
 </body></text>
</tbx>)");
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    // With no note and no definition, the note is an empty QString.
    QCOMPARE(in.entries, (QList<TermEntry>{{QStringLiteral("elf"), QStringLiteral("эльф"), QString()}}));
  }

  void writtenReadBack() {
    // Everything TbxBytes writes must come back equal, with no warning.
    const TermImport in = FromTbx(TbxBytes(Written));
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    QCOMPARE(in.entries, Written);
    QVERIFY(in.warnings.isEmpty());
  }

  // A second reader, Python's own XML parser, finds the TBX-Basic layout
  // in what is written here.
  void writtenReadByPython() {
    const QString python = QStringLiteral("/usr/bin/python3");
    // The test is skipped, not failed, where no interpreter exists at that path.
    if (!QFileInfo::exists(python)) QSKIP("no /usr/bin/python3");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.tbx"));
    // An empty string from WriteTbx means the file was written.
    QCOMPARE(WriteTbx(path, Written), QString());
    QProcess p;
    // The script fails if the root, the type, the termEntry path or the namespaced language of a
    // langSet is not as written. Each entry prints as English|Russian|note.
    p.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xml.etree.ElementTree as E
X = '{http://www.w3.org/XML/1998/namespace}lang'
root = E.parse(sys.argv[1]).getroot()
assert root.tag == 'martif' and root.get('type') == 'TBX-Basic', root.tag
for entry in root.findall('./text/body/termEntry'):
    terms = {ls.get(X): ls.find('./tig/term').text for ls in entry.findall('langSet')}
    note = entry.find('note')
    print(terms['en'] + '|' + terms['ru'] + '|' + (note.text if note is not None else ''))
)"),
                     path});
    QVERIFY(p.waitForFinished(30000));
    // Any Python error or failed assert goes to standard error, so an empty stream means the
    // script ran through.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("Trapper|Зверобой|гильдия <охотников> & \"друзья\"\nDrakalor Chain|Цепь Дракалор|\n"));
  }

  void hostileRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray entry =
        "<termEntry><langSet xml:lang='en'><tig><term>elf</term></tig></langSet>"
        "<langSet xml:lang='ru'><tig><term>эльф</term></tig></langSet></termEntry>";
    QTest::newRow("entities declared") << QByteArray(
        "<?xml version='1.0'?>\n<!DOCTYPE martif [\n<!ENTITY a 'aaaaaaaaaa'>\n<!ENTITY b '&a;&a;&a;&a;'>\n]>\n"
        "<martif><text><body>&b;</body></text></martif>")
                                       << QStringLiteral("строка 5: объявления сущностей");
    // An external entity is refused by its declaration, before anything it names is read.
    QTest::newRow("external entity") << QByteArray(
        "<?xml version='1.0'?>\n<!DOCTYPE martif [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>\n<martif>&x;</martif>")
                                     << QStringLiteral("строка 2: объявления сущностей");
    QTest::newRow("undeclared entity") << QByteArray("<martif><text><body>&x;</body></text></martif>")
                                       << QStringLiteral("строка 1: ");
    QTest::newRow("deep nesting") << QByteArray("<martif>") + QByteArray("<x>").repeated(100) +
                                         QByteArray("</x>").repeated(100) + "</martif>"
                                  << QStringLiteral("строка 1: вложенность глубже 24");
    // Spaces past TermImportMaxBytes are refused by size before any parsing, so the message has no
    // line.
    QTest::newRow("huge") << QByteArray("<martif>") + QByteArray(TermImportMaxBytes, ' ') + "</martif>"
                          << QStringLiteral("файл больше 8 МиБ");
    QTest::newRow("no Russian") << QByteArray(
        "<martif><text><body><termEntry><langSet xml:lang='en'><tig><term>elf</term></tig></langSet>"
        "<langSet xml:lang='de'><tig><term>Elf</term></tig></langSet></termEntry></body></text></martif>")
                                << QStringLiteral("в файле нет русских терминов");
    // A well-formed document with another root is refused at its first element.
    QTest::newRow("not TBX") << QByteArray("<html><body/></html>") << QStringLiteral("строка 1: не файл TBX");
    QTest::newRow("not well-formed") << QByteArray("<martif>\n<text><body>") + entry + "\n</text></martif>"
                                     << QStringLiteral("строка 3: ошибка XML");
    // Only the line prefix is required, whichever message an empty input gets.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("строка 1: ");
  }
  void hostileRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const TermImport in = FromTbx(bytes);
    // Each refusal must also leave no entries.
    QVERIFY2(in.error.startsWith(error), qPrintable(in.error));
    QVERIFY(in.entries.isEmpty());
  }

  void faultyEntriesWarned() {
    const TermImport in = FromTbx(
        "<martif><text><body>\n"
        "<termEntry><langSet xml:lang='en'><tig><term>elf</term></tig></langSet>"
        "<langSet xml:lang='ru'><tig><term>эльф</term></tig></langSet></termEntry>\n"
        "<termEntry><langSet xml:lang='en'><tig><term>Elves</term></tig></langSet>"
        "<langSet xml:lang='ru'><tig><term>эльфы</term></tig></langSet></termEntry>\n"
        "<termEntry><langSet xml:lang='en'><tig><term>orc</term></tig></langSet></termEntry>\n"
        "</body></text></martif>");
    QCOMPARE(in.error, QString());
    QCOMPARE(in.entries.size(), 1);
    QCOMPARE(in.warnings, (QStringList{QStringLiteral("строка 3: термин «Elves» уже был; пропущен"),
                                       QStringLiteral("строка 4: нет русского термина; пропущен")}));
  }

  void csv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<TermEntry>>("entries");
    QTest::addColumn<int>("warnings");
    const TermEntry elf{QStringLiteral("elf"), QStringLiteral("эльф"), QString()};
    const TermEntry trapper{QStringLiteral("Trapper"), QStringLiteral("Зверобой"), QStringLiteral("гильдия, север")};
    QTest::newRow("two columns, commas") << QByteArray("elf,эльф\n") << QString() << QList<TermEntry>{elf} << 0;
    // The byte order mark is dropped, and the first record is skipped as a header. The empty third
    // field gives an empty note, and the comma inside quotes stays in the note.
    QTest::newRow("header, three columns, quotes, BOM, CR LF")
        << QByteArray("\xEF\xBB\xBF" "English,Russian,Note\r\nelf,эльф,\r\nTrapper,Зверобой,\"гильдия, север\"\r\n")
        << QString() << QList<TermEntry>{elf, trapper} << 0;
    // The last record has no final line break and is still read.
    QTest::newRow("semicolons") << QByteArray("elf;эльф\nTrapper;Зверобой;\"гильдия, север\"") << QString()
                                << QList<TermEntry>{elf, trapper} << 0;
    // The blank line is no record. orc has an empty Russian field and is left out, giving the one
    // warning expected.
    QTest::newRow("tabs") << QByteArray("elf\tэльф\n\norc\t\n") << QString() << QList<TermEntry>{elf} << 1;
    // The first record makes comma the separator, and the four-field second record refuses the
    // file.
    QTest::newRow("four columns") << QByteArray("elf,эльф\na,б,в,г\n")
                                  << QStringLiteral("строка 2: нужно два или три столбца, а их 4") << QList<TermEntry>{} << 0;
    QTest::newRow("one column") << QByteArray("elf\n") << QStringLiteral("строка 1: нужно два или три столбца")
                                << QList<TermEntry>{} << 0;
    QTest::newRow("quote left open") << QByteArray("elf,\"эльф\n") << QStringLiteral("строка 1: кавычка не закрыта")
                                     << QList<TermEntry>{} << 0;
    // The first record is taken as a header and the second has no Cyrillic, so the file is
    // refused.
    QTest::newRow("no Russian") << QByteArray("elf,Elf\norc,Ork\n") << QStringLiteral("в файле нет русских терминов")
                                << QList<TermEntry>{} << 0;
    QTest::newRow("not UTF-8") << QByteArray("elf,\xFD\xEB\xF4\n") << QStringLiteral("не текст UTF-8")
                               << QList<TermEntry>{} << 0;
  }
  void csv() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QList<TermEntry>, entries);
    QFETCH(int, warnings);
    const TermImport in = FromCsv(bytes);
    // The emptiness check makes a row that expects no error fail on any error, which startsWith
    // with an empty prefix would let through.
    QVERIFY2(in.error.startsWith(error) && (error.isEmpty() == in.error.isEmpty()), qPrintable(in.error));
    QCOMPARE(in.entries, entries);
    QCOMPARE(in.warnings.size(), warnings);
  }

  void importByContent() {
    QTemporaryDir dir;
    QFile tbx(dir.filePath(QStringLiteral("a.tbx")));
    QVERIFY(tbx.open(QIODevice::WriteOnly));
    tbx.write(TbxBytes(Written));
    tbx.close();
    QFile csv(dir.filePath(QStringLiteral("a.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("elf,эльф\n");
    csv.close();
    // Each file reaches its reader by content alone.
    QCOMPARE(ReadTermImport(tbx.fileName()).entries, Written);
    QCOMPARE(ReadTermImport(csv.fileName()).entries.size(), 1);
    QCOMPARE(ReadTermImport(dir.filePath(QStringLiteral("none"))).error, QStringLiteral("файл не найден"));
    // A directory exists but is no regular file.
    QCOMPARE(ReadTermImport(dir.path()).error, QStringLiteral("это не обычный файл"));
  }
};

QTEST_GUILESS_MAIN(TermExchangeTest)
#include "term_exchange_test.moc"
