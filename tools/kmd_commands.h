#pragma once

#include <QStringList>

#include "platform/messages.h"

class QCommandLineParser;

// Subcommands of kmd. Each takes the arguments after its own name, prints its
// result as UTF-8 on stdout and its messages on stderr, and returns the exit
// code.
int RunCatalog(const QStringList& args);
// dump FILE: the translation file as JSON. 0: read whole; 1: read up to an
// error already reported, the JSON showing what was kept; 2: nothing usable.
int RunDump(const QStringList& args);
// build JSON OUT: writes a translation file from JSON of dump's shape. 0:
// written; 1: the save failed; 2: refused, nothing written.
int RunBuild(const QStringList& args);

// Parses the arguments of subcommand name with parser (its options and
// positional arguments already added, --help among them). Returns -1 when the
// command should go on, otherwise its exit code: 0 after printing the help,
// 2 after reporting a bad option.
int ParseCommandLine(QCommandLineParser& parser, const char* name, const QStringList& args);

// Writes a UTF-8 line to stderr.
void PrintError(const QString& text);
// Writes bytes to stdout.
void PrintOut(const QByteArray& bytes);

// Counts the messages shown while it is installed and passes each on to the
// sink in force before it (stderr in kmd).
class MessageCounter final : public MessageSink {
 public:
  MessageCounter() : next_(Messages()), previous_(SetMessageSink(this)) {}
  ~MessageCounter() override { SetMessageSink(previous_); }
  MessageCounter(const MessageCounter&) = delete;
  MessageCounter& operator=(const MessageCounter&) = delete;

  void Show(MessageIcon icon, const QString& text) override {
    ++count;
    next_.Show(icon, text);
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    ++count;
    return next_.AskYesNo(icon, text);
  }

  int count = 0;

 private:
  MessageSink& next_;
  MessageSink* previous_;
};
