// kmd: the editor's command-line companion. It reads the game catalogue and
// translation files with the editor's own code, so what it prints is what
// the editor sees.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "tools/kmd_commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const QStringList& args);
  const char* help;
};

const Command Commands[] = {
    {"catalog", RunCatalog,
     "catalog [КАТАЛОГ]  вывести в JSON названия и описания 415 монстров из ADOM.exe\n"
     "                   и KELVA.exe в КАТАЛОГЕ (по умолчанию в текущем)"},
    {"dump", RunDump,
     "dump ФАЙЛ          вывести в JSON строку «От автора» и русские описания\n"
     "                   из файла перевода"},
    {"build", RunBuild,
     "build JSON ФАЙЛ    записать файл перевода из JSON того же вида, что выводит dump"},
    {"export-po", RunExportPo,
     "export-po [--game КАТАЛОГ] [--from ФАЙЛ] PO\n"
     "                   записать работу в файл PO (gettext) для Poedit и других программ"},
    {"import-po", RunImportPo,
     "import-po [--game КАТАЛОГ] [--base ФАЙЛ] [--strict] PO ФАЙЛ\n"
     "                   записать файл перевода из файла PO"},
};

int Usage(int code) {
  QString text = QStringLiteral("Использование: kmd КОМАНДА [АРГУМЕНТЫ]\n\nКоманды:\n");
  for (const Command& c : Commands)
    text += QStringLiteral("  ") + QString::fromUtf8(c.help).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) +
            QLatin1Char('\n');
  std::fputs(text.toUtf8().constData(), code == 0 ? stdout : stderr);
  return code;
}

}  // namespace

int ParseCommandLine(QCommandLineParser& parser, const char* name, const QStringList& args) {
  if (!parser.parse(QStringList{QStringLiteral("kmd ") + QLatin1String(name)} + args)) {
    PrintError(parser.errorText());
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    PrintOut(parser.helpText().toUtf8());
    return 0;
  }
  return -1;
}

void PrintError(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
}

void PrintOut(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage(2);
  const QString name = args.takeFirst();
  if (name == QLatin1String("-h") || name == QLatin1String("--help") || name == QLatin1String("help"))
    return Usage(0);
  for (const Command& c : Commands)
    if (name == QLatin1String(c.name)) return c.run(args);
  PrintError(QStringLiteral("kmd: неизвестная команда «%1»").arg(name));
  return Usage(2);
}
