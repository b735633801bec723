/*
 * Implements "kmd similar", which prints as JSON the rows the similar-texts panel would show for
 * one monster description. It checks the file, INDEX and page arguments, loads the game's names
 * into the WorkModel, and reads the translation file as the work. It then reads each --memory file
 * and hands the game's English texts, the work and the memories to SimilarTexts, or to
 * SimilarSentences when --sentences is given. The rows are printed as indented JSON. Exit code 0
 * needs every file read whole and the output printed; otherwise it is 2, but rows found in partly
 * read files are still printed.
 */
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/similar_memories.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "similar/similar_sentences.h"
#include "similar/similar_texts.h"
#include "tools/kmd_commands.h"

namespace {

// Any page other than Male is named "female".
QString PageName(TextPage page) { return page == TextPage::Male ? QStringLiteral("male") : QStringLiteral("female"); }

// Three decimals: what a script compares, without the binary fraction's tail.
double Rounded(double score) { return std::round(score * 1000) / 1000; }

}  // namespace

// Returns the process exit code. As a side effect, document is left holding the loaded game
// records.
int RunSimilar(WorkModel& document, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Выводит в JSON то, что панель «Похожие тексты» показывает для описания\n"
      "монстра INDEX (0..414) на странице male или female: {\"rows\": [{\"index\": N,\n"
      "\"page\": \"male\"|\"female\", \"score\": 0..1, \"source\": \"\" (работа) или имя\n"
      "файла памяти, \"english\": \"...\", \"russian\": \"...\"}]}, лучшие первыми;\n"
      "\"otherPage\": true у своей другой страницы, показанной только как таковая.\n"
      "С --sentences - похожие предложения: для каждого английского предложения\n"
      "страницы его строки, \"sentence\" - номер предложения (с 0), \"english\" и\n"
      "\"russian\" - найденное предложение и его русское предложение.\n"
      "ФАЙЛ - файл перевода (работа), --memory - файл перевода или PO как память\n"
      "(можно несколько раз), КАТАЛОГ (--game) - игра (по умолчанию текущий).\n"
      "Код выхода: 0 - выведено; 2 - файл не прочитан или прочитан не весь (в JSON\n"
      "то, что нашлось в прочитанном), неверные параметры."));
  parser.addHelpOption();
  parser.addOption(QCommandLineOption(QStringLiteral("game"),
                                      QStringLiteral("каталог с ADOM.exe и KELVA.exe (по умолчанию текущий)"),
                                      QStringLiteral("каталог"), QStringLiteral(".")));
  parser.addOption(QCommandLineOption(QStringLiteral("memory"), QStringLiteral("файл перевода или PO как память"),
                                      QStringLiteral("файл")));
  parser.addOption(QCommandLineOption(QStringLiteral("sentences"), QStringLiteral("похожие предложения")));
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл перевода (например, Monsters.dat)"));
  parser.addPositionalArgument(QStringLiteral("index"), QStringLiteral("номер монстра, 0..414"));
  parser.addPositionalArgument(QStringLiteral("page"), QStringLiteral("male или female"));
  // A non-negative result means parsing already settled the run, for example with help or an
  // error, and its value is the exit code.
  if (const int done = ParseCommandLine(parser, "similar", args); done >= 0) return done;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 3) {
    PrintError(positional.size() < 3 ? QStringLiteral("kmd similar: нужны ФАЙЛ, INDEX и male или female")
                                     : QStringLiteral("kmd similar: лишние аргументы"));
    return 2;
  }
  bool number = false;
  const int monster = positional[1].toInt(&number);
  // toInt sets number to false for text like "x". The range is 0..MonsterCount-1, so a run with
  // MonsterCount 415 refuses "415".
  if (!number || monster < 0 || monster >= MonsterCount) {
    PrintError(QStringLiteral("kmd similar: INDEX «%1» - не номер монстра 0..%2").arg(positional[1]).arg(MonsterCount - 1));
    return 2;
  }
  if (positional[2] != QLatin1String("male") && positional[2] != QLatin1String("female")) {
    PrintError(QStringLiteral("kmd similar: страница «%1» - не male и не female").arg(positional[2]));
    return 2;
  }
  // The page has already been checked, so anything that is not "male" here is "female".
  const TextPage page = positional[2] == QLatin1String("male") ? TextPage::Male : TextPage::Female;

  {
    // The block ends the MessageCounter's life right after the game names load, before the
    // translation file is read.
    MessageCounter messages(FilePrefix(parser.value(QStringLiteral("game"))));
    if (!LoadGameNames(document, parser.value(QStringLiteral("game")))) return 2;
  }
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslationFile(positional[0], texts);
  // A partly read file still goes on, but it clears whole, which turns the final exit code into 2.
  if (outcome.kind == ReadOutcome::Kind::Unreadable) return 2;
  bool whole = outcome.kind == ReadOutcome::Kind::Whole;
  PageTexts english;
  TextMemory work;
  // The English comes from the game records, and the Russian from the work file. A text the file
  // lacks becomes an empty AnsiString.
  for (int i = 0; i < MonsterCount; ++i) {
    english[size_t(i)] = {document.Record(i).Text_Eng_Male, document.Record(i).Text_Eng_Female};
    for (int p = 0; p < 2; ++p) work.russian[size_t(i)][size_t(p)] = texts.texts[size_t(i)][size_t(p)].value_or(AnsiString());
  }
  QList<TextMemory> memories;
  // A memory with a problem prints it and is still used, but it clears whole. Only a memory that
  // could not be read at all stops the run.
  for (const QString& path : parser.values(QStringLiteral("memory"))) {
    MemoryRead read = ReadMemory(document, path);
    if (!read.problem.isEmpty()) PrintFileError(path, read.problem);
    if (!read.memory) return 2;
    whole = whole && read.problem.isEmpty();
    memories.append(std::move(*read.memory));
  }

  QJsonArray rows;
  if (parser.isSet(QStringLiteral("sentences"))) {
    const SimilarSentences index(english);
    // Rows go out sentence by sentence. Each carries its sentence number s, so all the rows for
    // sentence 0 come first.
    for (int s = 0; s < index.Sentences(monster, page).size(); ++s)
      for (const SentenceRow& row : index.Find(monster, page, s, work, memories))
        rows.append(QJsonObject{
            {QStringLiteral("sentence"), s},
            {QStringLiteral("index"), row.monster},
            {QStringLiteral("page"), PageName(row.page)},
            {QStringLiteral("score"), Rounded(row.score)},
            {QStringLiteral("source"), row.source},
            {QStringLiteral("english"), row.english},
            {QStringLiteral("russian"), AnsiToUnicode(row.russian)},
        });
  } else {
    // Here the English is looked up in the game's table by the row's monster and page; a sentence
    // row carries its own.
    const SimilarTexts index(english);
    for (const SimilarRow& row : index.Find(monster, page, work, memories)) {
      QJsonObject object{
          {QStringLiteral("index"), row.monster},
          {QStringLiteral("page"), PageName(row.page)},
          {QStringLiteral("score"), Rounded(row.score)},
          {QStringLiteral("source"), row.source},
          {QStringLiteral("english"), AnsiToUnicode(english[size_t(row.monster)][size_t(row.page)])},
          {QStringLiteral("russian"), AnsiToUnicode(row.russian)},
      };
      // The key is present only when true, so a consumer tests for its presence.
      if (row.otherPageOnly) object.insert(QStringLiteral("otherPage"), true);
      rows.append(object);
    }
  }
  // If the output cannot be printed, the run returns 2 even when every file was read whole.
  if (!PrintOut(QJsonDocument(QJsonObject{{QStringLiteral("rows"), rows}}).toJson(QJsonDocument::Indented))) return 2;
  // For example, a whole work plus one memory with a problem prints all rows and still exits with
  // 2.
  return whole ? 0 : 2;
}
