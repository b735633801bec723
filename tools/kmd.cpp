// kmd: the editor's command-line companion. It reads the game catalogue and
// translation files with the editor's own code, so what it prints is what
// the editor sees.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"
#include "tools/kmd_commands.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString commandName = QStringLiteral("kmd");  // "kmd dump" once a subcommand runs

struct Command {
  const char* name;
  int (*run)(WorkModel& work, const QStringList& args);
  const char* arguments;  // as the usage line shows them
  const char* summary;    // one line or more, for the list of commands
};

const Command Commands[] = {
    {"catalog", RunCatalog, "[КАТАЛОГ]",
     "вывести в JSON названия и описания 415 монстров из ADOM.exe\n"
     "и KELVA.exe в КАТАЛОГЕ (по умолчанию в текущем)"},
    {"dump", RunDump, "ФАЙЛ", "вывести в JSON строку «От автора» и русские описания\nиз файла перевода"},
    {"build", RunBuild, "[--game КАТАЛОГ] JSON ФАЙЛ",
     "\nзаписать файл перевода из JSON того же вида, что выводит dump"},
    {"export-po", RunExportPo, "[--game КАТАЛОГ] [--from ФАЙЛ] PO",
     "\nзаписать работу в файл PO (gettext) для Poedit и других программ"},
    {"import-po", RunImportPo, "[--game КАТАЛОГ] [--base ФАЙЛ] [--strict] PO ФАЙЛ",
     "\nзаписать файл перевода из файла PO"},
    {"check", RunCheck, "[--game КАТАЛОГ] [--only ПРОВЕРКИ] [--skip ПРОВЕРКИ] [--glossary TBX]\n"
     "      [--state СОСТОЯНИЕ] ФАЙЛ",
     "\nпроверить переводы: вывести в JSON замечания к русским описаниям"},
    {"glossary", RunGlossary, "[--game КАТАЛОГ] import|export ФАЙЛ",
     "\nвзять глоссарий переводчика из файла TBX или CSV или записать его в TBX"},
    {"similar", RunSimilar, "[--game КАТАЛОГ] [--memory ФАЙЛ]... ФАЙЛ INDEX male|female [--sentences]",
     "\nвывести в JSON похожие переведённые тексты (или предложения) описания"},
};

const QString HelpLine = QStringLiteral("  -h, --help     показать эту справку и выйти\n");
const QString VersionLine = QStringLiteral("  -V, --version  показать версию и выйти\n");

int Usage(int code) {
  QString text = QStringLiteral(
      "Использование: kmd КОМАНДА [АРГУМЕНТЫ]\n"
      "       kmd --help | --version\n"
      "Читает каталог монстров игры и файлы перевода тем же кодом, что и редактор.\n\nКоманды:\n");
  for (const Command& c : Commands) {
    const QString head = QStringLiteral("%1 %2").arg(QLatin1String(c.name), QString::fromUtf8(c.arguments));
    const QString indent(2 + 20, QLatin1Char(' '));
    text += QStringLiteral("  ") + head.leftJustified(19) + QLatin1Char(' ') +
            QString::fromUtf8(c.summary).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) + QLatin1Char('\n');
  }
  text += QStringLiteral("\nПараметры:\n") + HelpLine + VersionLine +
          QStringLiteral("\nСправка по команде: kmd КОМАНДА --help\n");
  if (code != 0) {
    std::fputs(text.toUtf8().constData(), stderr);
    return code;
  }
  return PrintOut(text.toUtf8()) ? 0 : 2;
}

const Command* FindCommand(const QString& name) {
  for (const Command& c : Commands)
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

// A program started with one of its standard descriptors closed would hand
// that number to the next file it opens, and its output or messages would
// land in that file. Each closed one is held by /dev/null opened for
// reading, so that writes to it fail (and are reported) instead.
void HoldStandardDescriptors() {
#ifdef Q_OS_UNIX
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int held = open("/dev/null", O_RDONLY);
      if (held != -1 && held != fd) close(held);  // should not happen: fd was the lowest free one
    }
#endif
}

}  // namespace

int ParseCommandLine(QCommandLineParser& parser, const char* name, const QStringList& args) {
  const QString prefix = QStringLiteral("kmd ") + QLatin1String(name);
  if (!parser.parse(QStringList{prefix} + args)) {
    const QStringList unknown = parser.unknownOptionNames();
    const QString option = unknown.isEmpty() ? QString()
                           : unknown[0].size() == 1 ? QStringLiteral("-") + unknown[0]
                                                    : QStringLiteral("--") + unknown[0];
    PrintError(prefix + QStringLiteral(": ") +
               (unknown.isEmpty() ? parser.errorText() : QStringLiteral("неизвестный параметр «%1»").arg(option)));
    PrintError(QStringLiteral("Справка: %1 --help").arg(prefix));
    return 2;
  }
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    // Qt's own help text is in English and names the program by its path;
    // this one speaks the interface's language and names the subcommand.
    const Command* command = FindCommand(QLatin1String(name));
    const QString arguments = command ? QString::fromUtf8(command->arguments) : QString();
    const QString text = QStringLiteral("Использование: %1 [-h] %2\n%3\n\nПараметры:\n%4")
                             .arg(prefix, arguments, parser.applicationDescription(), HelpLine);
    return PrintOut(text.toUtf8()) ? 0 : 2;
  }
  return -1;
}

void PrintError(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
}

const QString& CommandName() { return commandName; }

QString FilePrefix(const QString& path) { return CommandName() + QStringLiteral(": ") + path + QStringLiteral(": "); }

void PrintFileError(const QString& path, const QString& text) { PrintError(FilePrefix(path) + text); }

ReadOutcome ReadTranslationFile(const QString& path, TranslationTexts& texts) {
  const ReadOutcome outcome = ReadTranslations(path, texts);
  if (!outcome.message.isEmpty()) PrintFileError(path, outcome.message);
  return outcome;
}

bool StoreTranslationFile(const WorkModel& work, const QString& path) {
  const QString error = StoreTranslations(work, path);
  if (!error.isEmpty()) PrintFileError(path, error);
  return error.isEmpty();
}

bool OutputIsAnInput(const QString& output, const QStringList& inputs) {
  for (const QString& input : inputs) {
    if (!IsSameFile(output, input)) continue;
    PrintFileError(output, QStringLiteral("это тот же файл, что и входной %1; ничего не записано")
                               .arg(QDir::toNativeSeparators(input)));
    return true;
  }
  return false;
}

bool PrintOut(const QByteArray& bytes) {
  errno = 0;
  const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  QString why;
  switch (error) {
    case ENOSPC: why = QStringLiteral("нет места на устройстве"); break;
    case EBADF: why = QStringLiteral("вывод закрыт"); break;
    case EFBIG: why = QStringLiteral("превышен предельный размер файла"); break;
    case EPIPE: why = QStringLiteral("канал закрыт"); break;
    case 0: why = QStringLiteral("ошибка записи"); break;
    default: why = QString::fromLocal8Bit(std::strerror(error)); break;
  }
  PrintError(QStringLiteral("%1: стандартный вывод: не удалось записать результат (%2).").arg(CommandName(), why));
  return false;
}

int main(int argc, char** argv) {
  HoldStandardDescriptors();
#ifdef Q_OS_UNIX
  // A reader that leaves early (kmd check ... | head) makes the next write
  // fail with EPIPE, which is reported and exits 2 as a closed output does,
  // rather than ending the program by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage(2);
  const QString name = args.takeFirst();
  if (name == QLatin1String("-h") || name == QLatin1String("--help") || name == QLatin1String("help"))
    return Usage(0);
  if (name == QLatin1String("-V") || name == QLatin1String("--version"))
    return PrintOut(QByteArrayLiteral("kmd " KMD_VERSION "\n")) ? 0 : 2;
  if (const Command* command = FindCommand(name)) {
    commandName = QStringLiteral("kmd ") + name;
    // The one document of the run, handed to the command.
    WorkModel work;
    return command->run(work, args);
  }
  PrintError(QStringLiteral("kmd: неизвестная команда «%1»").arg(name));
  return Usage(2);
}
