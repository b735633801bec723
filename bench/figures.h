#pragma once

#include <QString>
#include <QStringList>

// The figures that need the main window (ui_figures.cpp): its paint, the
// program's start-up and its memory with the largest file loaded.

namespace bench {

struct FigureContext {
  QString gameDir;      // the sample game
  QString largestFile;  // the largest legal translation file
  bool quick = false;
};

void Paint(const FigureContext& c);
void Startup(const FigureContext& c);
// False when there is no window to measure with.
bool WindowMemory(const FigureContext& c);

// Peak RSS of program run in the game folder without and with the largest
// file (KMD_BENCH_LOAD=path in its environment), medians over runs, and what
// the file adds against its size.
void MemoryFigure(const FigureContext& c, const QString& program, const QStringList& args,
                  const QStringList& env, const char* name);

}  // namespace bench
