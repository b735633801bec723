// Writes the seed corpora of the fuzz targets into <dir>/<target>/, built from
// the same shapes the tests use: the smallest translation file, files with
// records, limits and cuts, coded strings, and the sample game in the compact
// form of game_input.h (the full images are 1.6 MB each, so they are made
// here rather than kept in the repository).
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "file/journal_file.h"
#include "file/review_file.h"
#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_input.h"
#include "fuzz/review_input.h"
#include "platform/code_page.h"
#include "tools/sample_game.h"

namespace {

// Creates the folder on every call, so each target's directory exists before its first seed.
// Returns true only if the file opens and every byte is written; the seed functions stop at the
// first false.
bool Save(const QString& dir, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(dir);
  QFile file(QDir(dir).filePath(name));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The text is taken by value and converted in place with AnsiToOemBuff, so the caller's string is
// untouched. SampleInput builds its string areas from this result.
QByteArray Oem(AnsiString text) {
  AnsiToOemBuff(text.data(), text.size());
  return text;
}

// Encodes one string with WriteCodedString into a fresh buffer, so hand-made seeds can be put
// together by plain concatenation with Le16 and Le32 fields.
QByteArray Coded(const AnsiString& text) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteCodedString(buffer, text);
  return bytes;
}

// Writes a little-endian two-byte field. A negative value gives its two's-complement bytes, so
// Le16(-1) is FF FF; the "index-minus-1" and "n-negative" seeds rely on this.
QByteArray Le16(qint16 value) {
  char b[2];
  qToLittleEndian(value, b);
  return QByteArray(b, 2);
}

QByteArray Le32(qint32 value) {
  char b[4];
  qToLittleEndian(value, b);
  return QByteArray(b, 4);
}

// The translation file of the table as it stands.
QByteArray Written(const WorkModel& work) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTranslations(work, buffer);
  return bytes;
}

// Each seed is either a whole file written by WriteTranslations or a hand-made body after header.
// header is the "#KMD" magic plus FileVersion, and end is the same pair of 16-bit fields closing
// every hand-made body.
bool TranslationSeeds(const QString& dir) {
  const QByteArray header = QByteArray("#KMD") + Le32(FileVersion);
  const QByteArray end = Le16(0) + Le16(1);
  QList<QPair<QString, QByteArray>> seeds;

  {
    // One model serves two seeds: "empty" is written before any text is applied, and "records"
    // after, from the same model.
    WorkModel work;
    seeds.append({"empty", Written(work)});
    TranslationTexts texts;
    texts.note = UnicodeToAnsi(QStringLiteral("Перевод: Иван"));
    texts.Set(0, UnicodeToAnsi(QStringLiteral("Серая крыса.\r\nЖивёт в норах.")), UnicodeToAnsi(QStringLiteral("Крыса-самка.")));
    // Puts raw high bytes and a control byte into page 1 of monster 414, and a plain text into
    // page 0 of monster 373, so these bytes travel through a real write.
    texts.texts[414][1] = "\xA5\xFF\x01 key and high bytes";
    texts.texts[373][0] = "fixed";
    work.ApplyTexts(texts, QString());
    seeds.append({"records", Written(work)});
  }
  // Taken while "records" is still the last entry. "cut-in-record" drops its last 9 bytes, so the
  // file stops before its end.
  const QByteArray records = seeds.last().second;
  seeds.append({"cut-after-note", header + Coded("note")});
  seeds.append({"cut-in-record", records.left(records.size() - 9)});
  seeds.append({"version-14", QByteArray("#KMD") + Le32(14) + Coded("") + end});
  seeds.append({"bad-magic", QByteArray("#KME") + Le32(FileVersion) + Coded("") + end});
  // Hand-made records use the layout Le16(index), Le16(0), then two coded texts; these two put 415
  // and -1 in the index field.
  seeds.append({"index-415", header + Coded("") + Le16(415) + Le16(0) + Coded("a") + Coded("b") + end});
  seeds.append({"index-minus-1", header + Coded("") + Le16(-1) + Le16(0) + Coded("a") + Coded("b") + end});
  // Index 9 comes first and then again after index 2, so one input has both an order and a repeat
  // for the reader to judge.
  seeds.append({"out-of-order-and-repeated",
                header + Coded("n") + Le16(9) + Le16(0) + Coded("nine") + Coded("") + Le16(2) + Le16(0) +
                    Coded("") + Coded("two") + Le16(9) + Le16(0) + Coded("again") + Coded("x") + end});
  // A 16-bit zero stands where the other seeds put the coded note.
  seeds.append({"n-zero", header + Le16(0) + end});
  // The third 16-bit field, where a coded text's length would follow, holds -5.
  seeds.append({"n-negative", header + Coded("") + Le16(3) + Le16(0) + Le16(-5) + end});
  // Two notes one byte apart in length, 127 and 128 bytes.
  seeds.append({"note-127", header + Coded(AnsiString(127, 'n')) + end});
  seeds.append({"note-128", header + Coded(AnsiString(128, 'n')) + end});
  seeds.append({"description-8191", header + Coded("") + Le16(5) + Le16(0) + Coded(AnsiString(8191, 'd')) +
                                        Coded("") + end});
  seeds.append({"description-8192", header + Coded("") + Le16(5) + Le16(0) + Coded(AnsiString(8192, 'd')) +
                                        Coded("") + end});
  {
    WorkModel work;
    TranslationTexts texts;
    // Every monster gets a short page-0 text of 1 to 3 copies of one letter. For i = 30 that is 1
    // + 30 % 3 = 1 byte of 'a' + 30 % 26, i.e. "e". The file therefore holds a record for each
    // index.
    for (int i = 0; i < MonsterCount; ++i) texts.texts[size_t(i)][0] = AnsiString(1 + i % 3, char('a' + i % 26));
    work.ApplyTexts(texts, QString());
    seeds.append({"all-415", Written(work)});
  }

  // The first failed Save ends the loop with false; seeds already saved stay on disk.
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

bool CodedStringSeeds(const QString& dir) {
  // "short" declares 10 bytes and supplies 3. "n-negative" has a length of -1 followed by bytes.
  // "no-terminator-check" has exactly the 4 declared bytes and nothing after them.
  const QList<QPair<QString, QByteArray>> seeds = {
      {"empty", Coded("")},
      {"several", Coded("abc") + Coded(UnicodeToAnsi(QStringLiteral("Ёж и щука"))) + Coded("\xA5 key")},
      {"n-zero", Le16(0)},
      {"n-negative", Le16(-1) + "xyz"},
      {"short", Le16(10) + "abc"},
      {"no-terminator-check", Le16(4) + "\x01\x02\x03\x04"},
      {"longest", Coded(AnsiString(32766, 'z'))},
  };
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

// The first count monsters of the sample game in compact form: names and
// descriptions in the string area, pointers to them in the table. KELVA.exe's
// names go after the table when high is set, reached through its second
// pointer rule.
QByteArray SampleInput(const WorkModel& work, int count, bool high, quint8 extraFlags) {
  // Each table has count entries of GameEntrySize bytes, zeroed, so any field not set stays a zero
  // pointer.
  QByteArray adomTable(count * GameEntrySize, '\0');
  QByteArray kelvaTable(count * GameEntrySize, '\0');
  QByteArray adomStrings, kelvaStrings;
  // Stores a little-endian 32-bit pointer at byte offset int(field) within the monster's entry.
  auto put = [](QByteArray& table, int monster, GameField field, qint32 pointer) {
    qToLittleEndian(pointer, table.data() + monster * GameEntrySize + int(field));
  };
  for (int i = 0; i < count; ++i) {
    const MonsterRecord& m = work.Record(i);
    for (const auto& [field, text] : {std::pair{GameField::Name, &m.Name_Eng},
                                      {GameField::Male, &m.Text_Eng_Male},
                                      {GameField::Female, &m.Text_Eng_Female}}) {
      // The pointer is taken before the string is appended, so it leads to that string's first
      // byte. Each string ends in a NUL, so after the name "rat" at 0 the male text starts at 4.
      put(adomTable, i, field, AdomPointer(adomStrings.size()));
      adomStrings += Oem(*text) + '\0';
    }
    // With high, KELVA names are addressed from GameImageSize on. That is where BuildImage puts
    // its appended copy of the string area when StringsAtEnd is set; without high they sit at
    // offset 0.
    const qint64 base = high ? game_input::GameImageSize : 0;
    put(kelvaTable, i, GameField::Name, KelvaPointer(base + kelvaStrings.size()));
    kelvaStrings += Oem(m.Name_Rus) + '\0';
  }
  // Only the KELVA part gets StringsAtEnd from high; extraFlags goes to both parts.
  const quint8 kelvaFlags = high ? game_input::StringsAtEnd : 0;
  return game_input::MakeInput(game_input::MakePart(extraFlags, adomTable, adomStrings),
                               game_input::MakePart(kelvaFlags | extraFlags, kelvaTable, kelvaStrings));
}

bool CatalogueSeeds(const QString& dir) {
  QTemporaryDir game;
  WorkModel work;
  // The sample game is written to a temporary folder and its names loaded into work. The folder is
  // removed when game goes out of scope, after the seeds are built.
  if (!game.isValid() || !WriteSampleGame(game.path()) || !LoadGameNames(work, game.path())) return false;
  using namespace game_input;
  // In "unterminated-at-end" the only table pointer leads to GameImageSize, the first byte of the
  // appended string area. That text has no NUL, so it runs to the end of the file. The KELVA part
  // is empty.
  const QList<QPair<QString, QByteArray>> seeds = {
      {"nothing", QByteArray()},
      {"sample-3", SampleInput(work, 3, false, 0)},
      {"sample-3-high", SampleInput(work, 3, true, 0)},
      {"sample-8-endless", SampleInput(work, 8, false, EndlessBackground)},
      {"sample-8-cut", SampleInput(work, 8, false, CutAfterTable)},
      {"sample-415", SampleInput(work, MonsterCount, true, 0)},
      // A string running into the end of the file, unterminated.
      {"unterminated-at-end",
       MakeInput(MakePart(StringsAtEnd, Le32(AdomPointer(GameImageSize)), "runs to the end"), {})},
  };
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

bool JournalSeeds(const QString& dir) {
  // state only grows, so each seed holds everything set before it; "smallest" is the default
  // state.
  JournalState state;
  QList<QPair<QString, QByteArray>> seeds{{"smallest", JournalBytes(state)}};
  state.writtenAt = 1'800'000'000'000;
  state.gameFolder = QStringLiteral("/игры/Кельва");
  state.fileName = QStringLiteral("/home/t/Monsters.dat");
  state.fileSize = 15;
  state.fileHash = QByteArray(20, 'h');
  state.note = "note";
  state.savedNote = "saved";
  state.monster = 414;
  state.femalePage = true;
  state.editing = true;
  state.typedMale = "typed\r\nmale";
  for (int i : {0, 7, 414}) state.records.append({qint16(i), "m", "", "f" + QByteArray::number(i), "f"});
  seeds.append({"editing-three-records", JournalBytes(state)});
  const QByteArray full = seeds.last().second;
  // Drops the last 3 bytes of the full journal.
  seeds.append({"cut", full.left(full.size() - 3)});
  // Neither mark is Draft, and only the Reviewed one has reviewedAt set. fuzz_read_journal
  // requires both of these of any accepted journal.
  state.marks = {{.index = 0, .state = ReviewState::NeedsReview, .saved = ReviewState::Reviewed},
                 {.index = 7, .female = true, .state = ReviewState::Reviewed, .reviewedAt = "f7"}};
  state.notes = {{.index = 7, .note = QStringLiteral("заметка"), .saved = QString()}};
  seeds.append({"review-marks", JournalBytes(state)});
  for (const auto& [name, bytes] : seeds)
    if (bytes.isEmpty() || !Save(dir, name, bytes)) return false;
  return true;
}

// PO files as an export writes them and as translators edit them, with the
// field form of fuzz_po_mapping's entries after a 0xFE.
bool PoSeeds(const QString& dir) {
  // Declares charset UTF-8, one of the charsets MapPoEntries accepts.
  const QByteArray header =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  // "escapes" holds \0 and \x00 in quotes, which NulLines reports, and an escaped backslash
  // followed by 0, which it does not.
  const QList<QPair<QString, QByteArray>> seeds = {
      {"export", header + "#. rat / крыса\n#. Строка списка: 1\nmsgctxt \"monster 0 male\"\nmsgid \"\"\n\"\\nA rat.\\n\"\n"
                          "msgstr \"\\n\\rКрыса.\\r\\n\"\n\n#~ msgid \"old\"\n#~ msgstr \"старое\"\n"},
      {"escapes", header + "msgctxt \"monster 2 female\"\nmsgid \"Three\\n\"\nmsgstr \"a\\0b\\x00\\\\0\\\"\\n\"\n"},
      {"entries", QByteArray("\x01\xFEmonster 0 male\xFE\nA rat.\n\xFE\n\r\xD0\x9A\r\n\xFE"
                             "\x05\xFEmonster 373 female\xFEx\xFEy\xFE\x01\xFEnote\xFE\xFEnote\xFE"
                             "\x10\xFE\xFE\xFEheader")},
      {"lone breaks", QByteArray("a\rb\nc\r\n\r\xFE\r\nEnglish\n")},
  };
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

// The bodies of side files (fuzz_read_review frames them) written for its
// game, one for another game, and one whose marks were given for English
// texts since changed.
bool ReviewSeeds(const QString& dir) {
  const ReviewKeys& keys = review_input::Keys();
  ReviewMarks marks;
  // Bodies are written against review_input::Keys(), the keys fuzz_read_review checks with.
  QList<QPair<QString, QByteArray>> seeds{{"empty", ReviewBytes(marks, keys)}};
  marks.SetState(0, false, ReviewState::NeedsReview);
  marks.SetState(0, true, ReviewState::Reviewed);
  marks.SetState(414, true, ReviewState::NeedsReview);
  marks.notes[0] = QStringLiteral("Проверить окончания.\nВторая строка");
  // A note of exactly ReviewNoteLimit characters.
  marks.notes[414] = QString(ReviewNoteLimit, QChar(0x451));
  seeds.append({"marks-and-notes", ReviewBytes(marks, keys)});
  const QByteArray full = seeds.last().second;
  seeds.append({"cut", full.left(full.size() - 5)});
  ReviewKeys changed = keys;
  // Keys for page 1 of monster 0 and for monster 414's name are changed while the game stays the
  // same. The next seed's marks were therefore given for other keys.
  changed.english[0][1] = QByteArray(8, 'x');
  changed.name[414] = QByteArray(8, 'y');
  seeds.append({"english-changed", ReviewBytes(marks, changed)});
  // Changing game makes the following seed belong to another game.
  changed.game = QByteArray(8, 'g');
  seeds.append({"other-game", ReviewBytes(marks, changed)});
  for (const auto& [name, bytes] : seeds)
    if (bytes.size() < 16 || !Save(dir, name, bytes.mid(16))) return false;
  return true;
}

bool WordListSeeds(const QString& dir) {
  const QList<QPair<QString, QByteArray>> seeds = {
      {"two", "ёжик\nКельва\n"},
      {"crlf-unended", "ёжик\r\nКельва"},
      {"empty-line", "a\n\nb\n"},
      {"twice", "кот\r\nкот\n"},
  };
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

bool TermSeeds(const QString& dir) {
  // One seed for each reader the target runs: TBX, a document type declaring an entity, CSV with a
  // quoted comma, and the tool's own file.
  const QList<QPair<QString, QByteArray>> seeds = {
      {"tbx",
       "<martif type='TBX-Basic'><text><body><termEntry><note>n</note>"
       "<langSet xml:lang='en'><tig><term>Trapper</term></tig></langSet>"
       "<langSet xml:lang='ru'><tig><term>Зверобой</term></tig></langSet></termEntry></body></text></martif>"},
      {"entities", "<!DOCTYPE martif [<!ENTITY a 'x'>]><martif>&a;</martif>"},
      {"csv", "English,Russian,Note\r\nelf,эльф,\"a, b\"\r\n"},
      {"own", "kmd-terms 1\nTrapper\tЗверобой\tгильдия\nelf\tэльф\n"},
  };
  for (const auto& [name, bytes] : seeds)
    if (!Save(dir, name, bytes)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The application object is created before any Qt work the seed writers do.
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  // Installs the counting sink, so messages from the writers and readers do not go to stderr.
  FuzzMessages();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // && stops at the first set that fails, and later targets' folders are not written. Each folder
  // name is its target's name.
  const bool ok = TranslationSeeds(out.filePath(QStringLiteral("fuzz_load_translations"))) &&
                  CodedStringSeeds(out.filePath(QStringLiteral("fuzz_read_coded_string"))) &&
                  CatalogueSeeds(out.filePath(QStringLiteral("fuzz_game_catalogue"))) &&
                  JournalSeeds(out.filePath(QStringLiteral("fuzz_read_journal"))) &&
                  PoSeeds(out.filePath(QStringLiteral("fuzz_po_mapping"))) &&
                  WordListSeeds(out.filePath(QStringLiteral("fuzz_word_list"))) &&
                  TermSeeds(out.filePath(QStringLiteral("fuzz_term_import"))) &&
                  ReviewSeeds(out.filePath(QStringLiteral("fuzz_read_review")));
  if (!ok) std::fprintf(stderr, "write_seeds: cannot write the seeds into %s\n", argv[1]);
  return ok ? 0 : 1;
}
