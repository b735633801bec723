#pragma once

#include <QMap>
#include <QStringList>
#include <array>

#include "data/review_state.h"
#include "file/translation_file.h"
#include "platform/messages.h"
#include "spell/terms.h"

class QCommandLineParser;

// Subcommands of kmd. Each takes the arguments after its own name, prints its
// result as UTF-8 on stdout and its messages on stderr, and returns the exit
// code.
int RunCatalog(WorkModel& work, const QStringList& args);
// dump FILE: the translation file as JSON. 0: read whole; 1: read up to an
// error already reported, the JSON showing what was kept; 2: nothing usable.
int RunDump(WorkModel& work, const QStringList& args);
// build JSON OUT: writes a translation file from JSON of dump's shape,
// naming on stderr each character the file cannot keep. 0: written; 1:
// written, characters replaced; 2: refused or the save failed, nothing written.
int RunBuild(WorkModel& work, const QStringList& args);

// The JSON build reads: the texts as given and as the file will hold them.
struct BuildSource {
  QString note;
  QMap<int, std::array<QString, 2>> texts;  // by monster index: male, female
  TranslationTexts file;
  ReviewMarks review;      // the optional male_state, female_state and note
  bool hasReview = false;  // whether the JSON gives any of them
};
// Reads and checks the JSON at path as build does; false after reporting why.
bool ReadBuildJson(const QString& path, BuildSource& source);
// One line for each character of source the file cannot hold: where it
// stands (monster, page, position) and what the file keeps of it.
QStringList LostInBuild(const BuildSource& source);
// export-po [--game DIR] [--from FILE] OUT.po: the work as a PO file. 0:
// written; 1: written, the translation file read only in part; 2: nothing written.
int RunExportPo(WorkModel& work, const QStringList& args);
// import-po [--game DIR] [--base FILE] [--strict] IN.po OUT: a translation
// file from a PO file. 0: written; 1: written with warnings; 2: errors (with
// --strict, warnings too), nothing written.
int RunImportPo(WorkModel& work, const QStringList& args);
// check [--game DIR] [--only IDS] [--skip IDS] FILE: the quality checks'
// findings as JSON; FILE a translation file or build's JSON. 0: none; 1: findings; 2: a file not read (or only in
// part), a bad option.
int RunCheck(WorkModel& work, const QStringList& args);
// glossary [--game DIR] import|export FILE: the translator's glossary of the
// game folder from a TBX or CSV file, or to a TBX file. 0: done; 1: imported,
// some entries left out; 2: nothing done.
int RunGlossary(WorkModel& work, const QStringList& args);
// The glossary check --glossary names (file, a TBX or CSV), or without one
// the user's glossary of gameDir. False after reporting that it was not read.
bool ReadGlossaryForCheck(const QString& file, const QString& gameDir, QList<TermEntry>& entries);
// similar [--game DIR] [--memory FILE]... FILE INDEX male|female [--sentences]:
// the similar-texts rows (or sentence rows) of one description as JSON. 0:
// printed; 2: a file not read (or only in part), a bad argument.
int RunSimilar(WorkModel& work, const QStringList& args);

// Parses the arguments of subcommand name with parser (its options and
// positional arguments already added, --help among them). Returns -1 when the
// command should go on, otherwise its exit code: 0 after printing the help,
// 2 after reporting a bad option. The help shows the subcommand's row of the
// command table (its arguments) and the parser's description, which must
// therefore say what the arguments are and what the exit codes mean.
int ParseCommandLine(QCommandLineParser& parser, const char* name, const QStringList& args);

// "kmd" and the running subcommand's name ("kmd dump"), the start of every
// message.
const QString& CommandName();

// Writes a UTF-8 line to stderr.
void PrintError(const QString& text);
// "kmd dump: PATH: ", the start of every message about the file at path, as
// command-line tools name the file before saying what is wrong with it.
QString FilePrefix(const QString& path);
// Writes FilePrefix(path) and text as a line to stderr.
void PrintFileError(const QString& path, const QString& text);
// True, after reporting it, when output is the same file as one of inputs
// (empty ones skipped): writing it would destroy what is being read, so the
// command then writes nothing and exits 2.
[[nodiscard]] bool OutputIsAnInput(const QString& output, const QStringList& inputs);
// Writes bytes to stdout and flushes them. False, after reporting why, when
// any of them could not be written (a full disk, a closed output): the
// command then exits 2, as its output is not whole.
[[nodiscard]] bool PrintOut(const QByteArray& bytes);

// Reads the translation file at path into texts, printing the reader's
// message, if any, after FilePrefix(path).
ReadOutcome ReadTranslationFile(const QString& path, TranslationTexts& texts);
// Writes the table to path; false, after printing the writer's message, when
// it failed.
bool StoreTranslationFile(const WorkModel& work, const QString& path);

// Counts the messages shown while it is installed and passes each on to the
// sink in force before it (stderr in kmd), prefix first: the readers and the
// writer say what went wrong in their own words, and kmd names the file
// before them (prefix = FilePrefix(path)).
class MessageCounter final : public MessageSink {
 public:
  explicit MessageCounter(const QString& prefix = QString())
      : prefix_(prefix), next_(Messages()), previous_(SetMessageSink(this)) {}
  ~MessageCounter() override { SetMessageSink(previous_); }
  MessageCounter(const MessageCounter&) = delete;
  MessageCounter& operator=(const MessageCounter&) = delete;

  void Show(MessageIcon icon, const QString& text) override {
    ++count;
    next_.Show(icon, prefix_ + text);
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    ++count;
    return next_.AskYesNo(icon, prefix_ + text);
  }

  int count = 0;

 private:
  QString prefix_;
  MessageSink& next_;
  MessageSink* previous_;
};
