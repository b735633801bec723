#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// The program reads and writes only ordinary files. Opening a FIFO for
// reading would wait for a writer that may never come, and saving over a
// FIFO or a device node would put an ordinary file in its place.

// Opens path for reading into file when it is a regular file or a link to
// one; false at once, without waiting, for anything else (a FIFO, a device,
// a socket, a directory) and for a file that cannot be opened.
bool OpenRegularFileForReading(QFile& file, const QString& path, QIODevice::OpenMode extra = {});

// True when nothing is at path yet (a dangling link included) or what is
// there is a regular file or a link to one.
bool IsRegularFileOrAbsent(const QString& path);

// True when a and b both name one existing file (the same file identity,
// whatever links or spellings lead to it).
bool IsSameFile(const QString& a, const QString& b);

// Why path cannot be opened for reading, in Russian, for a message (without
// the path): no such file, not a regular file, a loop of links, no access.
QString OpenFailure(const QString& path);
