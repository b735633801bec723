#pragma once

#include <QStringList>

// Subcommands of kmd. Each takes the arguments after its own name, prints its
// result as UTF-8 on stdout and its messages on stderr, and returns the exit
// code.
int RunCatalog(const QStringList& args);

// Writes a UTF-8 line to stderr.
void PrintError(const QString& text);
// Writes bytes to stdout.
void PrintOut(const QByteArray& bytes);
