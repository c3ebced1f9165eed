#pragma once
// Demonstration mode: the stage steps along the slide's pattern, one step per pause, until
// "Break Demo" is clicked or the main window is closing. While it runs every other command is
// held: the main window's menus and the windows open beside it.

#include <functional>

class CKLState;
class QMainWindow;
class QPushButton;
class TMicroscopeSlide;
class TfrmConfirmDemoMode;

class TDemoMode
{
public:
    // breakButton is shown while the mode runs; closing says whether the main window has been
    // asked to close, which ends the mode without a box and without another move.
    TDemoMode(QMainWindow &mainWindow, QPushButton &breakButton, std::function<bool()> closing);

    // Asks the operator through the confirmation window, then runs the mode on the slide's
    // stage with the pause of the logging options.
    void Start(TfrmConfirmDemoMode *confirm, const CKLState &klState, TMicroscopeSlide &slide);
    // Ends the mode once the step under way is made (Break Demo).
    void Break() { continueLoop = false; }
    bool Running() const { return running; }

private:
    void Run(const CKLState &klState, TMicroscopeSlide &slide);
    // One step: the long pause, the move to the pattern's next point, the short pause.
    void Step(const CKLState &klState, TMicroscopeSlide &slide);
    // Waits while the windows go on handling their events; ends early when the mode is broken
    // off or the main window is closing.
    void Pause(int milliseconds);

    QMainWindow &mainWindow;
    QPushButton &breakButton;
    std::function<bool()> closing;
    bool continueLoop = false;
    bool running = false;
};

// The stage goes on past the end of the pattern to in-fill points. Only when its recorded
// position has come to lie right of and above the area of interest is that position set back
// to the area's bottom left corner; the stage is not moved there and the pattern index stays.
void RestartDemoModeWhenAreaCovered(TMicroscopeSlide &slide);
