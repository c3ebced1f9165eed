#pragma once
// The program's start: one running copy per user, then the windows and the event loop.

class QApplication;
class TSingleInstanceGuard;

// Takes the guard; when another copy holds it, says "KorvelLite is already running" and
// gives false, and nothing else is created.
bool TakeSingleInstanceGuard(TSingleInstanceGuard &guard);
// Gives the application its title, "KorvelLite", leaving the windows' captions as they are.
void SetApplicationTitle();
// Runs the program inside application until its main window closes; the exit code.
int RunKorvelLite(QApplication &application);
