// sample-game DIR: writes synthetic game executables into DIR.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "tools/sample_game.h"

namespace {

const char Usage[] =
    "Использование: sample-game КАТАЛОГ\n"
    "Записывает в КАТАЛОГ вымышленные ADOM.exe и KELVA.exe для проверки редактора.\n\n"
    "Параметры:\n"
    "  -h, --help     показать эту справку и выйти\n";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Options are parsed so that "--help" or a mistyped option is never taken
  // for the folder's name; a folder whose name begins with "-" follows "--".
  QCommandLineParser parser;
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOption(help);
  if (!parser.parse(app.arguments())) {
    const QStringList unknown = parser.unknownOptionNames();
    const QString option = unknown.isEmpty() ? QString()
                           : unknown[0].size() == 1 ? QStringLiteral("-") + unknown[0]
                                                    : QStringLiteral("--") + unknown[0];
    std::fprintf(stderr, "sample-game: %s\nСправка: sample-game --help\n",
                 qUtf8Printable(unknown.isEmpty() ? parser.errorText()
                                                  : QStringLiteral("неизвестный параметр «%1»").arg(option)));
    return 2;
  }
  if (parser.isSet(help)) {
    std::fputs(Usage, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
  }
  const QStringList args = parser.positionalArguments();
  if (args.size() != 1) {
    std::fputs(Usage, stderr);
    return 2;
  }
  QString error;
  if (!WriteSampleGame(args[0], &error)) {
    std::fprintf(stderr, "sample-game: %s\n", qUtf8Printable(error));
    return 1;
  }
  return 0;
}
