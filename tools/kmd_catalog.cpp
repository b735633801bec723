/*
 * Prints the game's monster catalogue as indented JSON. After the game files in the given folder,
 * or the current one, are loaded, each record becomes one object. Each object holds its index, its
 * English and Russian names, and its English male and female texts, all converted from the code
 * page.
 */
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "tools/kmd_commands.h"

int RunCatalog(WorkModel& work, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Выводит в JSON названия и описания монстров из ADOM.exe и KELVA.exe в КАТАЛОГЕ\n"
      "(по умолчанию в текущем).\n"
      "Код выхода: 0 - каталог выведен; 2 - файлы игры не прочитаны или результат\n"
      "не удалось вывести."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("каталог"),
                               QStringLiteral("каталог с файлами игры (по умолчанию текущий)"));
  if (const int done = ParseCommandLine(parser, "catalog", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  // At most one positional argument, the folder, is allowed.
  if (positional.size() > 1) {
    PrintError(QStringLiteral("kmd catalog: лишние аргументы"));
    return 2;
  }
  // The reader names the game file it missed; the folder comes first.
  const QString dir = positional.isEmpty() ? QStringLiteral(".") : positional[0];
  // Lives until return, so the game reader's messages carry the folder as prefix.
  MessageCounter messages(FilePrefix(dir));
  if (!LoadGameNames(work, dir)) return 2;

  QJsonArray list;
  // Every index from 0 to MonsterCount-1 appears in order, so list[i] holds index i.
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = work.Record(i);
    list.append(QJsonObject{
        {QStringLiteral("index"), i},
        {QStringLiteral("name_eng"), AnsiToUnicode(m.Name_Eng)},
        {QStringLiteral("name_rus"), AnsiToUnicode(m.Name_Rus)},
        {QStringLiteral("text_eng_male"), AnsiToUnicode(m.Text_Eng_Male)},
        {QStringLiteral("text_eng_female"), AnsiToUnicode(m.Text_Eng_Female)},
    });
  }
  // A failed write to standard output gives exit 2.
  return PrintOut(QJsonDocument(list).toJson(QJsonDocument::Indented)) ? 0 : 2;
}
