/*
 * Implements kmd dump. It takes one positional argument, reads that translation file and the
 * review file beside it, and prints them as indented JSON on stdout. Only monsters with a male
 * text, a female text or a note are listed, in ascending index. A review state is added only when
 * it is above Draft. The exit code combines both reads: 0 when the file is whole and the side file
 * accepted; 1 for a partial read or a refused side file; 2 for bad arguments, an unreadable file
 * or failed output.
 */
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/monster_table.h"
#include "file/review_file.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tools/kmd_commands.h"

int RunDump(WorkModel&, const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Выводит в JSON файл перевода: строку «От автора» и русские описания монстров,\n"
      "у которых есть хотя бы одно, по возрастанию индекса. ФАЙЛ - файл перевода\n"
      "(например, Monsters.dat). Пометки проверки и заметки из файла пометок рядом\n"
      "(ФАЙЛ.review) выводятся в полях \"male_state\", \"female_state\" (\"needs-review\"\n"
      "или \"reviewed\"; черновик не выводится) и \"note\".\n"
      "Код выхода: 0 - файл прочитан целиком; 1 - прочитан до ошибки (в JSON то, что\n"
      "успели прочитать) или файл пометок повреждён; 2 - ничего не прочитано или\n"
      "результат не удалось вывести."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("файл перевода (например, Monsters.dat)"));
  // -1 means go on; 0 after help and 2 after a bad option are returned as they are.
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
  // Only an unreadable file stops here, with nothing on stdout; a partial read goes on, so the
  // JSON shows what was kept.
  if (outcome.kind == ReadOutcome::Kind::Unreadable) return 2;

  // The side file as it stands: without the game its English is not checked.
  const QString sidePath = ReviewPathFor(positional[0]);
  const ReviewRead review = ReadReviewFile(sidePath, ReviewKeys());
  // A damaged side file, or one for another game, is reported, but the listing still goes on and
  // the exit code becomes 1.
  const bool sideRefused = review.kind == ReviewRead::Kind::Damaged || review.kind == ReviewRead::Kind::OtherGame;
  if (sideRefused) PrintFileError(sidePath, QStringLiteral("файл пометок повреждён; пометки проверки не выведены"));

  QJsonArray monsters;
  for (int i = 0; i < MonsterCount; ++i) {
    const auto& pair = texts.texts[size_t(i)];
    // A text absent from the file counts as empty.
    const AnsiString male = pair[0].value_or(AnsiString());
    const AnsiString female = pair[1].value_or(AnsiString());
    const QString& note = review.marks.notes[size_t(i)];
    // A monster with no text and no note is left out entirely.
    if (male.isEmpty() && female.isEmpty() && note.isEmpty()) continue;
    QJsonObject monster{
        {QStringLiteral("index"), i},
        {QStringLiteral("male"), AnsiToUnicode(male)},
        {QStringLiteral("female"), AnsiToUnicode(female)},
    };
    // The stored mark is combined with the text by EffectiveState; only results above Draft are
    // printed.
    const ReviewState states[2] = {EffectiveState(review.marks.State(i, false), male),
                                   EffectiveState(review.marks.State(i, true), female)};
    if (states[0] > ReviewState::Draft) monster.insert(QStringLiteral("male_state"), ReviewStateId(states[0]));
    if (states[1] > ReviewState::Draft) monster.insert(QStringLiteral("female_state"), ReviewStateId(states[1]));
    if (!note.isEmpty()) monster.insert(QStringLiteral("note"), note);
    monsters.append(monster);
  }
  const QJsonObject root{
      {QStringLiteral("note"), AnsiToUnicode(texts.note.value_or(AnsiString()))},
      {QStringLiteral("monsters"), monsters},
  };
  if (!PrintOut(QJsonDocument(root).toJson(QJsonDocument::Indented))) return 2;
  // Reached only when stdout was written whole.
  return outcome.kind == ReadOutcome::Kind::Whole && !sideRefused ? 0 : 1;
}
