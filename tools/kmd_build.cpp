/*
 * Turns a UTF-8 JSON of the shape kmd dump prints into a translation file, and its optional review
 * fields into a side file of marks. ReadBuildJson reads the bytes and lets QJsonDocument parse
 * them. It then rescans them with CheckStrictJson for the repeated keys and raw control characters
 * Qt accepts, and Parse validates every field. Parse fills a BuildSource with both the converted
 * code-page texts and the Unicode texts as given. RunBuild writes the translation file from it,
 * then the side file when any review field was seen, and finally LostInBuild reports each
 * character the code page forced to be replaced.
 */
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <array>
#include <cmath>
#include <optional>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/review_state.h"
#include "file/file_form.h"
#include "file/review_file.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"
#include "tools/kmd_commands.h"

namespace {


// Wraps a name in guillemets for the Russian messages, so note becomes «note».
QString Quoted(const QString& s) { return QStringLiteral("«") + s + QStringLiteral("»"); }

// A text as the file will hold it, or an error. Line breaks are taken as
// given: the JSON's "\r\n" is the file's CR LF, exactly what dump prints.
std::optional<QString> ToAnsi(const QString& text, int limit, const QString& what, AnsiString& out) {
  // The limit is checked against the converted byte string, not the QString, so it counts what the
  // file actually stores.
  out = UnicodeToAnsi(text);
  // Russian plural of the unit: a limit ending in 1 but not in 11 takes the singular genitive
  // suffix, so 8191 gives «символа» while 11 or 100 give «символов».
  if (out.size() > limit)
    return QStringLiteral("%1 длиннее %2 символ%3 (%4)")
        .arg(what)
        .arg(limit)
        .arg(limit % 10 == 1 && limit % 100 != 11 ? QStringLiteral("а") : QStringLiteral("ов"))
        .arg(out.size());
  // The reader ends a text at its first zero byte; the rest would be lost.
  if (out.contains('\0')) return QStringLiteral("%1 содержит нулевой символ (U+0000)").arg(what);
  // Nothing returned means out holds the converted text and may be used.
  return std::nullopt;
}

// The line, counted from 1, that holds bytes[offset].
int LineOf(const QByteArray& bytes, qsizetype offset) { return int(bytes.left(offset).count('\n')) + 1; }

// The JSON's own text between the quotes at bytes[begin - 1] and
// bytes[end], escapes resolved (the document is already known to be valid).
QString DecodeString(const QByteArray& bytes, qsizetype begin, qsizetype end) {
  // Bytes between escapes collect in plain and are decoded as UTF-8 only at flush, so a multi-byte
  // character is never split; flush runs before each escape and once at the end.
  QString out;
  QByteArray plain;
  const auto flush = [&] {
    out += QString::fromUtf8(plain);
    plain.clear();
  };
  for (qsizetype i = begin; i < end; ++i) {
    if (bytes[i] != '\\') {
      plain += bytes[i];
      continue;
    }
    flush();
    // The pre-increment moves i onto the escape letter and the loop's ++i then steps past it;
    // valid JSON guarantees that a letter follows.
    const char e = bytes[++i];
    switch (e) {
      case 'b': out += QLatin1Char('\b'); break;
      case 'f': out += QLatin1Char('\f'); break;
      case 'n': out += QLatin1Char('\n'); break;
      case 'r': out += QLatin1Char('\r'); break;
      case 't': out += QLatin1Char('\t'); break;
      case 'u':  // one UTF-16 unit; a surrogate pair comes as two
        out += QChar(char16_t(bytes.mid(i + 1, 4).toUShort(nullptr, 16)));
        i += 4;
        break;
      default: out += QLatin1Char(e); break;  // " \ /
    }
  }
  flush();
  return out;
}

// What QJsonDocument lets through silently: of two equal keys in one object
// it keeps the last, and it takes a raw control character inside a string as
// that character. Neither is valid JSON, and a text typed by hand with either
// would lose a description or carry a stray character into the file, so the
// text is scanned once more here, string by string, following its objects
// and arrays. Returns an error or nothing.
std::optional<QString> CheckStrictJson(const QByteArray& bytes) {
  // One entry per open object or array; only object entries use keys, holding the decoded keys
  // seen so far in that object.
  struct Level {
    bool object;
    QSet<QString> keys;
  };
  QList<Level> levels;
  bool keyNext = false;  // in an object, the next string is a key
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    switch (bytes[i]) {
      case '{':
        levels.append(Level{true, {}});
        // The first string after an opening brace is always a key.
        keyNext = true;
        break;
      case '[':
        levels.append(Level{false, {}});
        keyNext = false;
        break;
      case '}':
      case ']':
        // The guard only matters for malformed input, which fromJson has already rejected before
        // this runs.
        if (!levels.isEmpty()) levels.removeLast();
        keyNext = false;
        break;
      // A comma inside an object starts a new member, so the next string is its key; inside an
      // array the next string is a value.
      case ',': keyNext = !levels.isEmpty() && levels.last().object; break;
      case '"': {
        const qsizetype begin = i + 1;
        qsizetype end = begin;
        // The scan stops only at an unescaped quote, so braces, brackets and commas inside strings
        // never reach the outer switch.
        for (; end < bytes.size() && bytes[end] != '"'; ++end) {
          if (uchar(bytes[end]) < 0x20) {
            const QString code = QString::number(uchar(bytes[end]), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            return QStringLiteral("строка %1: управляющий символ U+%2 внутри строки (его нужно записать как \\u%2)")
                .arg(LineOf(bytes, end))
                .arg(code);
          }
          // A backslash skips the byte after it, so an escaped quote does not end the string.
          if (bytes[end] == '\\') ++end;
        }
        // Value strings are never compared, even one equal to a key. keyNext is only true while
        // the innermost level is an object, so levels.last() exists here.
        if (keyNext) {
          const QString key = DecodeString(bytes, begin, end);
          // Example: in {"a": 1, "a": 2} the second "a" follows a comma in the same object, is
          // found in its set and is reported at its own line.
          if (levels.last().keys.contains(key))
            return QStringLiteral("строка %1: поле %2 повторяется в одном объекте")
                .arg(LineOf(bytes, begin))
                .arg(Quoted(key));
          levels.last().keys.insert(key);
          keyNext = false;
        }
        // Leaves i on the closing quote, so the loop resumes just after the string.
        i = end;
        break;
      }
      default: break;
    }
  }
  return std::nullopt;
}

// Checks the whole document before anything is written; returns an error or
// nothing.
std::optional<QString> Parse(const QJsonDocument& doc, BuildSource& source) {
  // These alias into source, and every accepted field is written there directly. The first error
  // returns at once and leaves source partly filled; both callers here discard it on failure.
  TranslationTexts& t = source.file;
  ReviewMarks& review = source.review;
  bool& hasReview = source.hasReview;
  const QString shape = QStringLiteral(
      "ожидается объект {\"note\": строка, \"monsters\": [{\"index\": число, \"male\": строка, "
      "\"female\": строка}, ...]}");
  if (!doc.isObject()) return shape;
  const QJsonObject root = doc.object();
  // Only note and monsters may appear at the top. Both must also be present, since value() of a
  // missing key is undefined and fails the type checks below.
  for (const QString& key : root.keys())
    if (key != QLatin1String("note") && key != QLatin1String("monsters"))
      return QStringLiteral("неизвестное поле %1; %2").arg(Quoted(key), shape);
  if (!root.value(QLatin1String("note")).isString())
    return QStringLiteral("поле «note» должно быть строкой; %1").arg(shape);
  if (!root.value(QLatin1String("monsters")).isArray())
    return QStringLiteral("поле «monsters» должно быть массивом; %1").arg(shape);

  AnsiString note;
  if (auto error = ToAnsi(root.value(QLatin1String("note")).toString(), CopyrightLimit,
                          QStringLiteral("строка «От автора»"), note))
    return error;
  // t.note keeps the code-page bytes for the file; source.note keeps the text as given, which
  // LostInBuild and kmd check read.
  t.note = note;
  source.note = root.value(QLatin1String("note")).toString();

  const QJsonArray monsters = root.value(QLatin1String("monsters")).toArray();
  for (qsizetype k = 0; k < monsters.size(); ++k) {
    const QString where = QStringLiteral("monsters[%1]").arg(k);
    if (!monsters[k].isObject())
      return QStringLiteral("%1 должен быть объектом с полями «index», «male», «female»").arg(where);
    const QJsonObject m = monsters[k].toObject();
    // Unknown monster keys are refused, so a misspelt state or note field is not silently dropped.
    for (const QString& key : m.keys())
      if (key != QLatin1String("index") && key != QLatin1String("male") && key != QLatin1String("female") &&
          key != QLatin1String("male_state") && key != QLatin1String("female_state") && key != QLatin1String("note"))
        return QStringLiteral("%1: неизвестное поле %2 (ожидаются «index», «male», «female», «male_state», "
                              "«female_state», «note»)")
            .arg(where, Quoted(key));
    const QJsonValue index = m.value(QLatin1String("index"));
    // isDouble already rules out non-numbers, and floor rejects fractions such as 2.5.
    const double value = index.toDouble(-1.5);
    if (!index.isDouble() || std::floor(value) != value)
      return QStringLiteral("%1: поле «index» должно быть целым числом").arg(where);
    // The range is checked before the int cast, so a huge number never reaches it. With 15
    // significant digits, 1234567 prints as is rather than rounded to 1.23457e+06.
    if (value < 0 || value >= MonsterCount)
      return QStringLiteral("%1: индекс %2 вне диапазона 0..%3").arg(where).arg(value, 0, 'g', 15).arg(MonsterCount - 1);
    const int i = int(value);
    // An index given by an earlier entry already has its male text set, so the second entry is
    // refused.
    if (t.texts[i][0]) return QStringLiteral("%1: монстр с индексом %2 указан дважды").arg(where).arg(i);
    std::array<AnsiString, 2> texts;
    // given aliases source.texts[i] and keeps each text as given before conversion; it is filled
    // even when conversion then fails.
    std::array<QString, 2>& given = source.texts[i];
    const char* const fields[2] = {"male", "female"};
    const QString names[2] = {QStringLiteral("описание самца"), QStringLiteral("описание самки")};
    for (int f = 0; f < 2; ++f) {
      const QJsonValue text = m.value(QLatin1String(fields[f]));
      if (!text.isString())
        return QStringLiteral("%1: поле «%2» должно быть строкой").arg(where, QLatin1String(fields[f]));
      given[f] = text.toString();
      if (auto error = ToAnsi(given[f], DescriptionLimit,
                              QStringLiteral("монстр %1: %2").arg(i).arg(names[f]), texts[f]))
        return QStringLiteral("%1: %2").arg(where, *error);
    }
    // Both texts go into t only after both have converted.
    t.Set(i, texts[0], texts[1]);
    for (int f = 0; f < 2; ++f) {
      const QString field = QLatin1String(fields[f]) + QStringLiteral("_state");
      // State fields are optional; each one present marks the source as carrying review data.
      if (!m.contains(field)) continue;
      const QJsonValue value = m.value(field);
      const std::optional<ReviewState> state = value.isString() ? ReviewStateFromName(value.toString()) : std::nullopt;
      // ReviewStateFromName may yield None, but None is refused here like an unknown name.
      if (!state || *state == ReviewState::None)
        return QStringLiteral("%1: поле %2 должно быть одним из «draft», «needs-review», «reviewed»").arg(where, Quoted(field));
      // Example: "male": "" with "male_state": "reviewed" is refused, while "draft" is allowed for
      // an empty text.
      if (texts[f].isEmpty() && *state != ReviewState::Draft)
        return QStringLiteral("%1: у пустого описания нет пометки проверки (поле %2)").arg(where, Quoted(field));
      // f == 1 selects the female page.
      review.SetState(i, f == 1, *state);
      hasReview = true;
    }
    if (m.contains(QLatin1String("note"))) {
      const QJsonValue note = m.value(QLatin1String("note"));
      if (!note.isString()) return QStringLiteral("%1: поле «note» должно быть строкой").arg(where);
      // The note limit counts UTF-16 units of the QString, not code-page bytes; the note is kept
      // as a QString in review.notes.
      if (note.toString().size() > ReviewNoteLimit)
        return QStringLiteral("%1: заметка длиннее %2 символов").arg(where).arg(ReviewNoteLimit);
      if (note.toString().contains(QChar(0))) return QStringLiteral("%1: заметка содержит нулевой символ (U+0000)").arg(where);
      review.notes[size_t(i)] = note.toString();
      hasReview = true;
    }
  }
  return std::nullopt;
}

}  // namespace

bool ReadBuildJson(const QString& jsonPath, BuildSource& source) {
  // Resets source first so nothing from an earlier read survives.
  source = BuildSource();
  QFile input;
  if (!OpenRegularFileForReading(input, jsonPath)) {
    PrintFileError(jsonPath, QStringLiteral("не могу прочитать файл"));
    return false;
  }
  // Texts of at most 8191 characters each, twice for each monster, and the
  // JSON's own syntax: far less than this.
  constexpr qint64 MostBytes = 64 << 20;
  // 64 << 20 is 64 MiB; a larger file is refused before any of it is read.
  if (input.size() > MostBytes) {
    PrintFileError(jsonPath, QStringLiteral("файл слишком велик для JSON файла перевода"));
    return false;
  }
  // Reads at most MostBytes, so a file that grew after the size check still stays within the cap.
  QByteArray bytes = input.read(MostBytes);
  input.close();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);  // a UTF-8 byte order mark
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
  // Qt reports the byte offset where parsing stopped, and it is printed as is.
  if (parseError.error != QJsonParseError::NoError) {
    PrintFileError(jsonPath,
                   QStringLiteral("не является правильным JSON в UTF-8 (ошибка около байта %1)").arg(parseError.offset));
    return false;
  }
  // Runs only after fromJson accepted the bytes, because the strict scan and DecodeString assume
  // valid JSON.
  if (auto error = CheckStrictJson(bytes)) {
    PrintFileError(jsonPath, *error);
    return false;
  }
  if (auto error = Parse(doc, source)) {
    PrintFileError(jsonPath, *error);
    return false;
  }
  return true;
}

// Gives one line per character the file cannot keep, as the note and the given texts are visited.
QStringList LostInBuild(const BuildSource& source) {
  QStringList lines;
  const auto report = [&lines](const QString& where, const QString& text) {
    // Positions count characters as kmd check's start does (a line break
    // is two), from 0.
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // Characters FileHolds accepts are stored unchanged and not reported.
      if (FileHolds(c)) continue;
      // A surrogate pair is reported once with both units, while FileFormOf sees only the high
      // unit. Example: in "x😀y" position 1 is reported and i skips the low unit at 2.
      const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      lines += QStringLiteral("%1, позиция %2: «%3» будет записан как «%4»")
                   .arg(where)
                   .arg(i)
                   .arg(text.mid(i, pair ? 2 : 1), FileFormOf(c));
      if (pair) ++i;
    }
  };
  report(QStringLiteral("строка «От автора»"), source.note);
  // Only monsters that were present in the JSON have entries in source.texts.
  for (auto it = source.texts.cbegin(); it != source.texts.cend(); ++it) {
    report(QStringLiteral("монстр %1, самец").arg(it.key()), it.value()[0]);
    report(QStringLiteral("монстр %1, самка").arg(it.key()), it.value()[1]);
  }
  return lines;
}

int RunBuild(WorkModel& work, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Записывает файл перевода из JSON того же вида, что выводит kmd dump:\n"
      "{\"note\": ..., \"monsters\": [{\"index\": ..., \"male\": ..., \"female\": ...}, ...]}.\n"
      "Переводы строк в текстах берутся как есть (в файле перевода они CR LF, \"\\r\\n\").\n"
      "Символы, которых нет в файле перевода, заменяются (нет в кодовой странице\n"
      "1251 - \"?\", нет в 866 - похожим знаком); каждый такой символ называется\n"
      "в stderr с монстром, страницей и позицией в тексте.\n"
      "Необязательные поля монстра \"male_state\", \"female_state\" (\"draft\", \"needs-review\",\n"
      "\"reviewed\") и \"note\" записываются в файл пометок рядом (ФАЙЛ.review); для него\n"
      "нужны английские тексты игры в КАТАЛОГЕ (--game, по умолчанию текущий). JSON без\n"
      "этих полей файл пометок не трогает.\n"
      "JSON - входной файл в UTF-8; ФАЙЛ - файл перевода, который будет записан.\n"
      "Код выхода: 0 - файл записан; 1 - записан, но с заменами символов;\n"
      "2 - JSON отвергнут или файл не удалось сохранить, ничего не записано."));
  parser.addHelpOption();
  parser.addOption(QCommandLineOption(QStringLiteral("game"),
                                      QStringLiteral("каталог с ADOM.exe и KELVA.exe (по умолчанию текущий)"),
                                      QStringLiteral("каталог"), QStringLiteral(".")));
  parser.addPositionalArgument(QStringLiteral("json"), QStringLiteral("входной файл JSON в UTF-8"));
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл перевода, который будет записан"));
  // A result of 0 or more ends the command with that exit code before any file is touched.
  if (const int done = ParseCommandLine(parser, "build", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 2) {
    PrintError(positional.size() < 2 ? QStringLiteral("kmd build: нужны два аргумента: JSON и файл перевода")
                                     : QStringLiteral("kmd build: лишние аргументы"));
    return 2;
  }
  const QString jsonPath = positional[0];
  const QString outPath = positional[1];
  // Refuses an output path that is also the JSON being read.
  if (OutputIsAnInput(outPath, {jsonPath})) return 2;

  BuildSource source;
  // Everything is validated before anything is written, so a rejected JSON leaves the output
  // untouched.
  if (!ReadBuildJson(jsonPath, source)) return 2;
  // The side file is keyed by the game's English texts.
  const QString gameDir = parser.value(QStringLiteral("game"));
  // The game's English texts are read only when review fields exist, because the translation file
  // alone does not need them. The MessageCounter lives only in this block, so its prefix covers
  // the game reader's messages.
  if (source.hasReview) {
    MessageCounter messages(FilePrefix(gameDir));
    if (!LoadGameNames(work, gameDir)) return 2;
  }

  work.ApplyTexts(source.file, QStringLiteral("Сборка из JSON"));
  // The translation file is stored first; if that fails, no side file is written.
  if (!StoreTranslationFile(work, outPath)) return 2;
  if (source.hasReview) {
    // Marks are keyed by the loaded game's English texts and names, so they stay tied to those
    // texts.
    const ReviewKeys keys = ReviewKeysOf(
        [&work](int i, bool female) { return female ? work.Record(i).Text_Eng_Female : work.Record(i).Text_Eng_Male; },
        [&work](int i) { return work.Record(i).Name_Eng; });
    const QString sidePath = ReviewPathFor(outPath);
    // Exits 2 although the translation file was already written, and the message says so.
    if (const QString error = SaveReviewFile(sidePath, source.review, keys); !error.isEmpty()) {
      PrintFileError(sidePath, QStringLiteral("файл перевода записан, а файл пометок - нет: %1").arg(error));
      return 2;
    }
  }
  // Replacements are reported last, after both files are written; they give exit code 1, not 2.
  const QStringList lost = LostInBuild(source);
  for (const QString& line : lost) PrintFileError(jsonPath, line);
  return lost.isEmpty() ? 0 : 1;
}
