#pragma once

class QMainWindow;

// Where the main window stood at the end of the last run: its place, size,
// maximised state and its docks, kept in the settings. Only the program's
// start-up uses them; a window made in a test opens as designed.

// Puts window (built, not yet shown) where it was, kept within the screen's
// free area; as designed when nothing was kept or the kept bytes are not
// understood.
void RestoreWindowPlacement(QMainWindow& window);
// Keeps where window stands now (called once it has closed: its docks count
// as shown if they were when it closed).
void RememberWindowPlacement(const QMainWindow& window);
