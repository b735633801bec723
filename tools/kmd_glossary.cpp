/*
 * Runs the glossary command, which imports TBX or CSV terms into the per-game glossary file in the
 * editor data folder, or exports that file as TBX; it also reads a glossary for the terms check.
 * Both actions first read the stored glossary, and a stored file that fails to read stops the
 * command with exit 2 before anything is written. Import merges the parsed entries over the stored
 * ones and writes the result back. Export writes the stored entries to the named file, which must
 * not be the stored file itself.
 */
#include <QCommandLineParser>
#include <QDir>

#include "interchange/term_exchange.h"
#include "spell/term_file.h"
#include "tools/kmd_commands.h"

namespace {

// The path is built from both the editor data folder and the game folder given by --game.
QString GlossaryOf(const QString& gameDir) { return TermFilePath(EditorDataFolder(), gameDir); }

}  // namespace

// With no file named, this falls back to the stored glossary of gameDir, and a failed read there
// is reported as a damaged glossary. A named file is parsed as an import: a hard error returns
// false, while warnings are printed and the entries that were read are still used.
bool ReadGlossaryForCheck(const QString& file, const QString& gameDir, QList<TermEntry>& entries) {
  if (file.isEmpty()) {
    const QString path = GlossaryOf(gameDir);
    QString error;
    if (ReadTermFile(path, entries, error)) return true;
    PrintFileError(QDir::toNativeSeparators(path), QStringLiteral("глоссарий повреждён: ") + error);
    return false;
  }
  const TermImport in = ReadTermImport(file);
  if (!in.error.isEmpty()) {
    PrintFileError(file, in.error);
    return false;
  }
  for (const QString& w : in.warnings) PrintFileError(file, w);
  entries = in.entries;
  return true;
}

int RunGlossary(WorkModel&, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Глоссарий переводчика для игры в КАТАЛОГЕ (--game, по умолчанию текущий) -\n"
      "тот же, что у редактора: термины (английский, русский, примечание) рядом\n"
      "с названиями монстров.\n"
      "import ФАЙЛ добавляет термины из ФАЙЛА TBX (TBX-Basic) или CSV (два или три\n"
      "столбца: английский термин, русский, примечание); термин, который уже есть,\n"
      "заменяется. export ФАЙЛ записывает глоссарий в ФАЙЛ TBX.\n"
      "Код выхода: 0 - готово; 1 - импорт выполнен, но часть терминов пропущена\n"
      "(сказано, какие, с номером строки); 2 - ничего не сделано: файл не прочитан\n"
      "или не записан, глоссарий повреждён, неверные параметры."));
  parser.addHelpOption();
  parser.addOption(QCommandLineOption(QStringLiteral("game"),
                                      QStringLiteral("каталог с ADOM.exe и KELVA.exe (по умолчанию текущий)"),
                                      QStringLiteral("каталог"), QStringLiteral(".")));
  parser.addPositionalArgument(QStringLiteral("действие"), QStringLiteral("import или export"));
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл TBX или CSV"));
  // A non-negative result ends the command with that code; only a negative one goes on.
  if (const int done = ParseCommandLine(parser, "glossary", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  const QString action = positional.value(0);
  // The action is checked before the argument count, so a missing action is reported as such
  // rather than as a missing file.
  if (action != QLatin1String("import") && action != QLatin1String("export")) {
    PrintError(action.isEmpty() ? QStringLiteral("kmd glossary: не указано действие (import или export)")
                                : QStringLiteral("kmd glossary: неизвестное действие «%1»").arg(action));
    return 2;
  }
  if (positional.size() != 2) {
    PrintError(positional.size() < 2 ? QStringLiteral("kmd glossary: не указан файл")
                                     : QStringLiteral("kmd glossary: лишние аргументы"));
    return 2;
  }
  const QString file = positional[1];
  const QString path = GlossaryOf(parser.value(QStringLiteral("game")));
  QList<TermEntry> entries;
  QString error;
  // This read happens for both actions, so an unreadable stored glossary is neither overwritten by
  // an import nor exported; the result is exit 2.
  if (!ReadTermFile(path, entries, error)) {
    PrintFileError(QDir::toNativeSeparators(path), QStringLiteral("глоссарий повреждён и не перезаписывается: ") + error);
    return 2;
  }
  if (action == QLatin1String("export")) {
    // Refuses an export whose target is the stored glossary file itself.
    if (OutputIsAnInput(file, {path})) return 2;
    if (const QString why = WriteTbx(file, entries); !why.isEmpty()) {
      PrintFileError(file, why);
      return 2;
    }
    // The summary goes out through PrintError like every other message of the command, not to
    // stdout.
    PrintError(QStringLiteral("kmd glossary: записано терминов: %1").arg(entries.size()));
    return 0;
  }
  const TermImport in = ReadTermImport(file);
  if (!in.error.isEmpty()) {
    PrintFileError(file, in.error);
    return 2;
  }
  for (const QString& w : in.warnings) PrintFileError(file, w);
  int replaced = 0;
  // New terms are counted as growth of the list. For example, 2 stored terms plus 3 imported, of
  // which 1 replaces a stored one, give 4 merged terms: new is 2 and replaced is 1.
  const QList<TermEntry> merged = MergeTerms(entries, in.entries, &replaced);
  if (!WriteTermFile(path, merged, error)) {
    PrintFileError(QDir::toNativeSeparators(path), error);
    return 2;
  }
  PrintError(QStringLiteral("kmd glossary: принято терминов: %1 (новых %2, заменено %3), пропущено: %4")
                 .arg(in.entries.size())
                 .arg(merged.size() - entries.size())
                 .arg(replaced)
                 .arg(in.warnings.size()));
  // Skipped entries, one warning each, turn the result into 1 even though the merged glossary was
  // written.
  return in.warnings.isEmpty() ? 0 : 1;
}
