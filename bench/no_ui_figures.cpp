/*
 * Used when the main window is not built: each window figure here prints one line saying it was
 * skipped and measures nothing, and WindowMemory reports that no window exists.
 */
#include <cstdio>

#include "bench/figures.h"

namespace bench {

void Paint(const FigureContext&) { std::printf("paint: skipped, the main window is not built\n"); }
void TypingStall(const FigureContext&) { std::printf("typing: skipped, the main window is not built\n"); }
void Startup(const FigureContext&) { std::printf("start-up: skipped, the main window is not built\n"); }
void Spelling(const FigureContext&) { std::printf("spelling: skipped, the main window is not built\n"); }
void MarkTyping(const FigureContext&) { std::printf("marktyping: skipped, the main window is not built\n"); }
void SpellStartup(const FigureContext&) { std::printf("spell start-up: skipped, the main window is not built\n"); }
// Returning false tells the caller that there is no window to measure memory with.
bool WindowMemory(const FigureContext&) { return false; }

}  // namespace bench
