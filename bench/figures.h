#pragma once

#include <QString>
#include <QStringList>

// The figures that need the main window (ui_figures.cpp): its paint, the
// program's start-up and its memory with the largest file loaded.

class QWidget;

namespace bench {

// Waits up to 5 s for the window of widget to be exposed; false when it was not.
bool WaitExposed(QWidget& widget);

struct FigureContext {
  QString gameDir;      // the sample game
  QString largestFile;  // the largest legal translation file
  bool quick = false;
};

void Paint(const FigureContext& c);
// Longest stall of the event loop while typing into a pane at its limit, with
// the largest table and the recovery journal on; the floor is the same
// typing without a journal.
void TypingStall(const FigureContext& c);
// Start-up to first paint (offscreen and Xvfb) when startup, and under the
// same Xvfb the editor's first mapped window against Qt Linguist's when
// linguist (linguist_figure.cpp).
void Startup(const FigureContext& c, bool startup = true, bool linguist = true);
void LinguistSideBySide(const FigureContext& c, const QString& display, const QString& editorProgram);
// Checking a maximal Russian pane against Hunspell's own loop over its words.
void Spelling(const FigureContext& c);
// The longest stall of the event loop while a word is typed into a maximal
// pane with every kind of mark on, against the same pane without marks.
void MarkTyping(const FigureContext& c);
// The Open command of the window with the largest file, from the name given
// in its dialog to the window painted with the texts in its panes, against
// reading the file whole.
void OpenFigure(const FigureContext& c);
// The checks panel brought up to date after one Accept, with the largest
// table, against one check of the whole work.
void ChecksAccept(const FigureContext& c);
// Start-up with the dictionary against start-up without one.
void SpellStartup(const FigureContext& c);
// False when there is no window to measure with.
bool WindowMemory(const FigureContext& c);

// Peak RSS of program run in the game folder without and with the largest
// file (KMD_BENCH_LOAD=path in its environment), medians over runs, and what
// the file adds against its size.
void MemoryFigure(const FigureContext& c, const QString& program, const QStringList& args,
                  const QStringList& env, const char* name);

}  // namespace bench
