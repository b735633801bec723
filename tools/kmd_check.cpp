/*
 * Runs the chosen checks over a translation's Russian descriptions against the game's English
 * texts and prints the findings as JSON. ReadWork loads the game, then reads either build's JSON
 * through ReadBuildJson or a translation file with its side file of marks. Either way it yields
 * the same WorkTexts of Unicode texts per monster. RunCheck turns the options into a CheckSet,
 * reads a glossary only when the terms check runs, calls ReadWork and CheckWork, then drops
 * findings whose review state differs from --state. A file read only in part still prints its
 * findings but exits 2.
 */
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "checks/checks.h"
#include "spell/terms.h"
#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "data/review_state.h"
#include "file/review_file.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"
#include "spell/spell_engine.h"
#include "tools/kmd_commands.h"

namespace {

// Whole: everything was read. Part: the translation reader got only some of the file. Unreadable:
// nothing usable, and the command exits 2.
enum class WorkRead { Whole, Part, Unreadable };

// Whether path holds build's JSON rather than a translation file: its first
// character other than white space (after a byte order mark) opens an
// object. A translation file starts with "#KMD"; anything else is left to
// its reader, which says what is wrong.
bool IsBuildJson(const QString& path) {
  QFile file;
  // A file that cannot be opened is not taken as JSON, so the translation reader gets it and
  // reports the error.
  if (!OpenRegularFileForReading(file, path)) return false;
  // Only the first 4096 bytes are examined, and trimmed drops leading white space, so "  \n{"
  // counts as JSON.
  QByteArray start = file.read(4096);
  if (start.startsWith("\xEF\xBB\xBF")) start.remove(0, 3);
  const QByteArray trimmed = start.trimmed();
  return trimmed.startsWith('{');
}

// The work of the game in gameDir with the translation file at path, as a
// value. The readers report on stderr themselves, each message naming its
// file. The one place that knows how the readers are called.
// With review, the marks of the side file beside path are read into it,
// checked against the game; a side file refused makes the work Unreadable.
WorkRead ReadWork(WorkModel& document, const QString& gameDir, const QString& path, WorkTexts& work, ReviewMarks* review = nullptr,
                  TranslationTexts* read = nullptr) {
  {
    // The game is read first in its own scope, so the prefix applies only to the game reader's
    // messages.
    MessageCounter messages(FilePrefix(gameDir));
    if (!LoadGameNames(document, gameDir)) return WorkRead::Unreadable;
  }
  if (IsBuildJson(path)) {
    // The texts as given, before the file replaces what it cannot hold:
    // the code-page check names those characters.
    BuildSource source;
    // The JSON's own review fields stand in for the side file; no side file is read in this
    // branch.
    if (!ReadBuildJson(path, source)) return WorkRead::Unreadable;
    if (read) *read = source.file;
    if (review) *review = source.review;
    work.note = source.note;
    work.monsters.clear();
    for (int i = 0; i < MonsterCount; ++i) {
      const MonsterRecord& m = document.Record(i);
      // value(i) yields a pair of empty strings for a monster the JSON leaves out, so every index
      // gets an entry.
      const std::array<QString, 2> given = source.texts.value(i);
      work.monsters.append({AnsiToUnicode(m.Name_Eng), AnsiToUnicode(m.Name_Rus), AnsiToUnicode(m.Text_Eng_Male),
                            given[0], AnsiToUnicode(m.Text_Eng_Female), given[1]});
    }
    // The JSON is all or nothing: ReadBuildJson either accepts it whole or fails.
    return WorkRead::Whole;
  }
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslationFile(path, texts);
  // Part continues here; only Unreadable stops the read.
  if (outcome.kind == ReadOutcome::Kind::Unreadable) return WorkRead::Unreadable;
  // A note or text absent from the file becomes an empty string.
  work.note = AnsiToUnicode(texts.note.value_or(AnsiString()));
  work.monsters.clear();
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = document.Record(i);
    work.monsters.append({AnsiToUnicode(m.Name_Eng), AnsiToUnicode(m.Name_Rus), AnsiToUnicode(m.Text_Eng_Male),
                          AnsiToUnicode(texts.texts[i][0].value_or(AnsiString())), AnsiToUnicode(m.Text_Eng_Female),
                          AnsiToUnicode(texts.texts[i][1].value_or(AnsiString()))});
  }
  if (read) *read = texts;
  if (review) {
    const QString sidePath = ReviewPathFor(path);
    const ReviewRead side = ReadReviewFile(
        sidePath,
        ReviewKeysOf(
            [&document](int i, bool female) {
              return female ? document.Record(i).Text_Eng_Female : document.Record(i).Text_Eng_Male;
            },
            [&document](int i) { return document.Record(i).Name_Eng; }));
    // A damaged side file, or one made for another game, fails the whole read. Marks dropped
    // because an English text changed are only reported, with their count.
    if (side.kind == ReviewRead::Kind::Damaged || side.kind == ReviewRead::Kind::OtherGame) {
      PrintFileError(sidePath, side.kind == ReviewRead::Kind::Damaged
                                   ? QStringLiteral("файл пометок повреждён")
                                   : QStringLiteral("файл пометок сделан для другой игры"));
      return WorkRead::Unreadable;
    }
    if (side.dropped > 0)
      PrintFileError(sidePath, QStringLiteral("английский текст изменился, пометок снято: %1").arg(side.dropped));
    *review = side.marks;
  }
  return outcome.kind == ReadOutcome::Kind::Whole ? WorkRead::Whole : WorkRead::Part;
}

// The checks of a comma-separated list; false after reporting an unknown id.
bool ParseChecks(const QString& list, const char* option, QList<CheckId>& checks) {
  // Empty parts are skipped, so "a,,b," reads as a and b. An unknown name stops at once, and the
  // message lists every known id.
  for (const QString& part : list.split(QLatin1Char(','))) {
    const QString name = part.trimmed();
    if (name.isEmpty()) continue;
    const std::optional<CheckId> id = CheckFromName(name);
    if (!id) {
      PrintError(QStringLiteral("%1: --%2: неизвестная проверка «%3»; есть: %4")
                     .arg(CommandName(), QLatin1String(option), name, [] {
                       QStringList all;
                       for (int i = 0; i < CheckCount; ++i) all += CheckName(CheckId(i));
                       return all.join(QStringLiteral(", "));
                     }()));
      return false;
    }
    checks.append(*id);
  }
  return true;
}

}  // namespace

int RunCheck(WorkModel& document, const QStringList& args) {
  QCommandLineParser parser;
  // The ids, wrapped as the rest of the help is.
  QString ids;
  // Column counting starts after the "Проверки: " label, since %1 is placed right after it in the
  // help.
  qsizetype line = QStringLiteral("Проверки: ").size();
  for (int i = 0; i < CheckCount; ++i) {
    // Every id but the last ends with a comma; the last ends with a period.
    const QString id = CheckName(CheckId(i)) + (i + 1 < CheckCount ? QStringLiteral(",") : QStringLiteral("."));
    // An id that would pass column 78 starts a new line; otherwise every id but the first is
    // preceded by a space. Example: at column 75 an id of 6 characters gives 75 + 1 + 6 = 82, so
    // it starts the next line and ends at column 6.
    if (line + 1 + id.size() > 78) {
      ids += QLatin1Char('\n');
      line = 0;
    } else if (i > 0) {
      ids += QLatin1Char(' ');
      ++line;
    }
    ids += id;
    line += id.size();
  }
  parser.setApplicationDescription(
      QStringLiteral(
          "Проверяет русские описания файла перевода ФАЙЛ (например, Monsters.dat)\n"
          "или JSON, из которого kmd build его запишет (тогда видны и символы,\n"
          "которых файл не сохранит, до его записи),\n"
          "против английских текстов игры в КАТАЛОГЕ (--game, по умолчанию текущий)\n"
          "и выводит в JSON найденные замечания: {\"findings\": [{\"index\": N,\n"
          "\"page\": \"male\"|\"female\"|\"note\", \"check\": \"проверка\", \"message\": \"...\",\n"
          "\"start\": K, \"length\": L}]}, где index - номер монстра 0..414 (null для\n"
          "строки «От автора», page \"note\"), start и length - место в русском тексте,\n"
          "в символах (перевод строки - два символа); length 0 - замечание ко всему тексту.\n"
          "Проверки: %1\n"
          "--only оставляет только перечисленные через запятую, --skip убирает их.\n"
          "--state оставляет только описания в этом состоянии проверки (draft - черновик,\n"
          "needs-review - требует проверки, reviewed - проверено; по файлу пометок\n"
          "ФАЙЛ.review рядом или по полям JSON); замечания к строке «От автора» тогда\n"
          "не выводятся.\n"
          "Проверка terms берёт термины из --glossary (файл TBX или CSV), без него -\n"
          "из глоссария редактора для этой игры.\n"
          "Код выхода: 0 - замечаний нет; 1 - есть замечания; 2 - файл не прочитан или\n"
          "прочитан не весь (в JSON то, что успели прочитать), неверные параметры.")
          .arg(ids));
  parser.addHelpOption();
  parser.addOption(QCommandLineOption(QStringLiteral("game"),
                                      QStringLiteral("каталог с ADOM.exe и KELVA.exe (по умолчанию текущий)"),
                                      QStringLiteral("каталог"), QStringLiteral(".")));
  parser.addOption(QCommandLineOption(QStringLiteral("only"), QStringLiteral("только эти проверки, через запятую"),
                                      QStringLiteral("проверки")));
  parser.addOption(QCommandLineOption(QStringLiteral("skip"), QStringLiteral("без этих проверок, через запятую"),
                                      QStringLiteral("проверки")));
  parser.addOption(QCommandLineOption(QStringLiteral("state"),
                                      QStringLiteral("только описания в этом состоянии: draft, needs-review, reviewed"),
                                      QStringLiteral("состояние")));
  parser.addOption(QCommandLineOption(QStringLiteral("glossary"),
                                      QStringLiteral("глоссарий для проверки terms: файл TBX или CSV"),
                                      QStringLiteral("файл")));
  parser.addPositionalArgument(QStringLiteral("файл"),
                               QStringLiteral("файл перевода (например, Monsters.dat) или JSON для kmd build"));
  if (const int done = ParseCommandLine(parser, "check", args); done >= 0) return done;
  std::optional<ReviewState> state;
  if (parser.isSet(QStringLiteral("state"))) {
    state = ReviewStateFromName(parser.value(QStringLiteral("state")));
    // None is refused like an unknown name.
    if (!state || *state == ReviewState::None) {
      PrintError(QStringLiteral("%1: --state: неизвестное состояние «%2»; есть: draft, needs-review, reviewed")
                     .arg(CommandName(), parser.value(QStringLiteral("state"))));
      return 2;
    }
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    PrintError(positional.isEmpty() ? QStringLiteral("kmd check: не указан файл перевода")
                                    : QStringLiteral("kmd check: лишние аргументы"));
    return 2;
  }
  CheckSet which = CheckSet::All();
  if (parser.isSet(QStringLiteral("only"))) {
    QList<CheckId> only;
    if (!ParseChecks(parser.value(QStringLiteral("only")), "only", only)) return 2;
    // An --only that names nothing, such as ",", is an error rather than a run with no checks.
    if (only.isEmpty()) {
      PrintError(QStringLiteral("%1: --only: не названо ни одной проверки").arg(CommandName()));
      return 2;
    }
    // --only starts from an empty set; --skip is removed afterwards, so a check named in both does
    // not run.
    which = CheckSet();
    for (CheckId id : only) which = which.With(id);
  }
  QList<CheckId> skip;
  if (!ParseChecks(parser.value(QStringLiteral("skip")), "skip", skip)) return 2;
  for (CheckId id : skip) which = which.Without(id);

  QList<TermEntry> terms;
  // The glossary is read only when the terms check will run.
  if (which.Has(CheckId::Terms) &&
      !ReadGlossaryForCheck(parser.value(QStringLiteral("glossary")), parser.value(QStringLiteral("game")), terms))
    return 2;

  WorkTexts work;
  ReviewMarks review;
  TranslationTexts texts;
  const WorkRead read =
      ReadWork(document, parser.value(QStringLiteral("game")), positional[0], work, state ? &review : nullptr, &texts);
  if (read == WorkRead::Unreadable) return 2;

  // The case forms of names come from the system's dictionary when it has
  // one; without it the names are matched by their stems alone.
  SpellEngine engine;
  // The dictionary is loaded only for checks that match word forms: names, and terms when the
  // glossary has entries.
  if (which.Has(CheckId::Names) || (which.Has(CheckId::Terms) && !terms.isEmpty())) engine.LoadDictionary();
  CheckContext context(work.monsters, &engine);
  context.SetTerms(TermGlossary(terms));
  QList<Finding> found = CheckWork(context, work, which);
  // With --state, findings on the note or with no monster are dropped. Any other finding stays
  // only if the effective state of its page equals the one asked for; that state comes from the
  // page's mark and stored code-page text.
  if (state)
    found.removeIf([&](const Finding& f) {
      if (f.monster < 0 || f.page == Page::Note) return true;
      const bool female = f.page == Page::Female;
      // For build's JSON these are the converted texts from source.file, the ones the file would
      // hold.
      const AnsiString text = texts.texts[size_t(f.monster)][female ? 1 : 0].value_or(AnsiString());
      return EffectiveState(review.State(f.monster, female), text) != *state;
    });

  QJsonArray findings;
  for (const Finding& f : found)
    findings.append(QJsonObject{
        {QStringLiteral("index"), f.monster >= 0 ? QJsonValue(f.monster) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("page"), PageName(f.page)},
        {QStringLiteral("check"), CheckName(f.check)},
        {QStringLiteral("message"), f.message},
        {QStringLiteral("start"), qint64(f.start)},
        {QStringLiteral("length"), qint64(f.length)},
    });
  // A failed write to standard output gives exit 2.
  if (!PrintOut(QJsonDocument(QJsonObject{{QStringLiteral("findings"), findings}}).toJson(QJsonDocument::Indented)))
    return 2;
  // A partly read file exits 2 even though its findings were printed.
  if (read == WorkRead::Part) return 2;
  return found.isEmpty() ? 0 : 1;
}
