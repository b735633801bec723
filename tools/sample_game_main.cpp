// sample-game DIR: writes synthetic game executables into DIR.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "tools/sample_game.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "Использование: sample-game КАТАЛОГ\n");
    return 2;
  }
  QString error;
  if (!WriteSampleGame(args[1], &error)) {
    std::fprintf(stderr, "sample-game: %s\n", qUtf8Printable(error));
    return 1;
  }
  return 0;
}
