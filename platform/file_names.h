#pragma once

#include <QString>

// Path of the file called name in dir, matching name without regard to case
// as the game's own platform does ("adom.exe" and "ADOM.EXE" are both found).
// An exact match wins; with none, the first entry (in name order) that
// matches case-insensitively; with none either, dir/name as given, so that
// opening it fails in the ordinary way.
QString FindFileNoCase(const QString& dir, const QString& name);

// Directory part of a file name, as a file dialog's next initial directory:
// up to the last separator, without it; a bare file name gives the empty
// directory. The rule of the platform the program runs on.
QString DirectoryPart(const QString& fileName);

// The two rules, each testable anywhere.
// Up to the last '/' ("/" for a file in the root).
QString PosixDirectoryPart(const QString& fileName);
// Up to the last '\' or ':'. The separator is dropped except where dropping
// it would name another place: after a drive's colon ("C:\" is the root,
// "C:" the drive's current directory) and after the "\\" that opens a
// server name ("\\" alone would be the current drive's root).
QString WindowsDirectoryPart(const QString& fileName);
