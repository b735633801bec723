#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/monster_table.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tools/kmd_commands.h"

int RunDump(WorkModel&, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Выводит в JSON файл перевода: строку «От автора» и русские описания монстров,\n"
      "у которых есть хотя бы одно, по возрастанию индекса. ФАЙЛ - файл перевода\n"
      "(например, Monsters.dat).\n"
      "Код выхода: 0 - файл прочитан целиком; 1 - прочитан до ошибки (в JSON то, что\n"
      "успели прочитать); 2 - ничего не прочитано или результат не удалось вывести."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл перевода (например, Monsters.dat)"));
  if (const int done = ParseCommandLine(parser, "dump", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    PrintError(positional.isEmpty() ? QStringLiteral("kmd dump: не указан файл перевода")
                                    : QStringLiteral("kmd dump: лишние аргументы"));
    return 2;
  }

  // Read into a value: the table is not needed to show a file.
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslationFile(positional[0], texts);
  if (outcome.kind == ReadOutcome::Kind::Unreadable) return 2;

  QJsonArray monsters;
  for (int i = 0; i < MonsterCount; ++i) {
    const auto& pair = texts.texts[size_t(i)];
    const AnsiString male = pair[0].value_or(AnsiString());
    const AnsiString female = pair[1].value_or(AnsiString());
    if (male.isEmpty() && female.isEmpty()) continue;
    monsters.append(QJsonObject{
        {QStringLiteral("index"), i},
        {QStringLiteral("male"), AnsiToUnicode(male)},
        {QStringLiteral("female"), AnsiToUnicode(female)},
    });
  }
  const QJsonObject root{
      {QStringLiteral("note"), AnsiToUnicode(texts.note.value_or(AnsiString()))},
      {QStringLiteral("monsters"), monsters},
  };
  if (!PrintOut(QJsonDocument(root).toJson(QJsonDocument::Indented))) return 2;
  return outcome.kind == ReadOutcome::Kind::Whole ? 0 : 1;
}
