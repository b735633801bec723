#pragma once

#include <QString>

// Path of the file called name in dir, matching name without regard to case
// as the game's own platform does ("adom.exe" and "ADOM.EXE" are both found).
// An exact match wins; with none, the first entry (in name order) that
// matches case-insensitively; with none either, dir/name as given, so that
// opening it fails in the ordinary way.
QString FindFileNoCase(const QString& dir, const QString& name);
