/*
 * Implements the export-po and import-po commands, which move monster descriptions and the note
 * between a translation file and a gettext PO file. Both commands share the --game option and
 * LoadWork, which loads the game's names into the work model and, optionally, a translation file
 * on top. Each command first rejects an output that is one of its inputs or one of the game's
 * executables, before reading anything; it then loads and converts. Exit codes follow one scheme:
 * 0 means written, 1 means written with warnings or with a partly read translation file, and 2
 * means nothing was written.
 */
#include <QCommandLineParser>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "file/translation_file.h"
#include "interchange/po_exchange.h"
#include "platform/file_names.h"
#include "tools/kmd_commands.h"

namespace {

// Shared by both commands so that --game has one spelling, help text and default.
QCommandLineOption GameOption() {
  return QCommandLineOption(QStringLiteral("game"),
                            QStringLiteral("каталог с ADOM.exe и KELVA.exe (по умолчанию текущий)"),
                            QStringLiteral("каталог"), QStringLiteral("."));
}

// Loads the catalogue and, when path is set, a translation file into the
// table, printing the readers' messages. False: nothing to go on.
bool LoadWork(WorkModel& work, const QString& gameDir, const QString& path, bool& damaged) {
  {
    // The braces end the MessageCounter's life right after the catalogue load, before the
    // translation file is read.
    MessageCounter messages(FilePrefix(gameDir));
    if (!LoadGameNames(work, gameDir)) return false;
  }
  work.Clear();
  // With an empty path nothing more is loaded, and the caller works without translation texts.
  if (path.isEmpty()) return true;
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslationFile(path, texts);
  // An unreadable file stops the command. A partly read one is still loaded and only sets damaged,
  // which the callers turn into exit 1.
  if (outcome.kind == ReadOutcome::Kind::Unreadable) return false;
  work.Load(texts);
  // damaged is written only on this path, so callers initialise it to false.
  damaged = outcome.kind == ReadOutcome::Kind::Partial;
  return true;
}

// The game's executables, which no output may be.
QStringList GameFiles(const QString& gameDir) {
  // The executables are found by case-insensitive name in gameDir, so a differently cased output
  // name still matches them.
  return {FindFileNoCase(gameDir, QString::fromLatin1(AdomFileName)),
          FindFileNoCase(gameDir, QString::fromLatin1(KelvaFileName))};
}

}  // namespace

int RunExportPo(WorkModel& work, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Записывает работу в файл PO (gettext) для Poedit и других программ переводчиков:\n"
      "по записи на каждое описание, у которого есть английский или русский текст\n"
      "(msgctxt \"monster 10 male\", msgid - английский текст, msgstr - русский),\n"
      "и запись для строки «От автора» (msgctxt \"note\"). Английские тексты берутся\n"
      "из игры в КАТАЛОГЕ (--game, по умолчанию текущий), русские - из файла перевода\n"
      "ФАЙЛ (--from; без него все msgstr пусты). PO - файл, который будет записан.\n"
      "Описание монстра 374, которое игра ведёт сама, не выводится.\n"
      "Код выхода: 0 - файл записан; 1 - записан, но файл перевода прочитан не весь;\n"
      "2 - ничего не записано (в том числе когда PO - тот же файл, что --from или\n"
      "файл игры)."));
  parser.addHelpOption();
  parser.addOption(GameOption());
  parser.addOption(QCommandLineOption(QStringLiteral("from"),
                                      QStringLiteral("файл перевода с русскими текстами (без него msgstr пусты)"),
                                      QStringLiteral("файл")));
  parser.addPositionalArgument(QStringLiteral("po"), QStringLiteral("файл PO, который будет записан"));
  if (const int done = ParseCommandLine(parser, "export-po", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    PrintError(positional.isEmpty() ? QStringLiteral("kmd export-po: не указан файл PO")
                                    : QStringLiteral("kmd export-po: лишние аргументы"));
    return 2;
  }
  const QString gameDir = parser.value(QStringLiteral("game"));
  // Checked before LoadWork, so a refused output leaves every file untouched; the --from value is
  // added to the list of inputs.
  if (OutputIsAnInput(positional[0], GameFiles(gameDir) << parser.value(QStringLiteral("from")))) return 2;
  bool damaged = false;
  if (!LoadWork(work, gameDir, parser.value(QStringLiteral("from")), damaged)) return 2;
  // Any non-empty message from ExportPo counts as failure; it is reported against the PO file with
  // exit 2.
  if (const QString error = ExportPo(work, positional[0]); !error.isEmpty()) {
    PrintFileError(positional[0], error);
    return 2;
  }
  // A partly read --from file still yields a written PO, but with exit 1.
  return damaged ? 1 : 0;
}

int RunImportPo(WorkModel& work, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Записывает файл перевода ФАЙЛ из файла PO: тексты основы (--base ФАЙЛ; без\n"
      "него основа пуста) и поверх них каждый непустой и не помеченный fuzzy msgstr.\n"
      "Английские тексты PO сверяются с игрой в КАТАЛОГЕ (--game, по умолчанию\n"
      "текущий). Замечания выводятся с номером строки файла PO; --strict считает\n"
      "каждое предупреждение ошибкой.\n"
      "Код выхода: 0 - файл записан; 1 - записан, но есть предупреждения (неизвестный\n"
      "msgctxt, fuzzy, множественные формы, устаревшие записи, изменившийся английский\n"
      "текст, символы, которых нет в файле перевода, описание монстра 374, которое\n"
      "игра ведёт сама); 2 - ошибки (синтаксис PO, знак NUL, текст длиннее 8191\n"
      "символа, строка «От автора» длиннее 127, ФАЙЛ - тот же файл, что PO, основа\n"
      "или файл игры), ничего не записано."));
  parser.addHelpOption();
  parser.addOption(GameOption());
  parser.addOption(QCommandLineOption(QStringLiteral("base"),
                                      QStringLiteral("файл перевода, тексты которого берутся за основу"),
                                      QStringLiteral("файл")));
  parser.addOption(QCommandLineOption(QStringLiteral("strict"),
                                      QStringLiteral("считать каждое предупреждение ошибкой")));
  parser.addPositionalArgument(QStringLiteral("po"), QStringLiteral("входной файл PO"));
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл перевода, который будет записан"));
  if (const int done = ParseCommandLine(parser, "import-po", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 2) {
    PrintError(positional.size() < 2 ? QStringLiteral("kmd import-po: нужны два аргумента: файл PO и файл перевода")
                                     : QStringLiteral("kmd import-po: лишние аргументы"));
    return 2;
  }
  const QString gameDir = parser.value(QStringLiteral("game"));
  // The output may be neither the PO, the --base file nor a game executable.
  if (OutputIsAnInput(positional[1], GameFiles(gameDir) << positional[0] << parser.value(QStringLiteral("base"))))
    return 2;
  bool damaged = false;
  if (!LoadWork(work, gameDir, parser.value(QStringLiteral("base")), damaged)) return 2;

  PoTexts texts;
  // ImportPo fills texts and a report; the texts reach the work model only once the report passes
  // the checks below.
  const PoReport report = ImportPo(work, positional[0], texts);
  // The report's lines are printed one by one, each prefixed with the command name and a colon;
  // empty lines are dropped.
  for (const QString& line : report.Lines(positional[0]).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    PrintError(CommandName() + QStringLiteral(": ") + line);
  const bool strict = parser.isSet(QStringLiteral("strict"));
  // --strict turns warnings alone into refusal. The " (--strict)" suffix appears only when there
  // were no errors, so the message shows which rule refused the import.
  if (report.HasErrors() || (strict && report.HasWarnings())) {
    PrintFileError(positional[1], QStringLiteral("файл перевода не записан%1")
                                      .arg(report.HasErrors() ? QString() : QStringLiteral(" (--strict)")));
    return 2;
  }
  // Reached only after the checks, so a refused import never changes the work model or the output
  // file.
  ApplyPoTexts(work, texts);
  if (!StoreTranslationFile(work, positional[1])) return 2;
  // Warnings from the PO and a partly read --base both give exit 1.
  return report.HasWarnings() || damaged ? 1 : 0;
}
