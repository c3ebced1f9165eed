#pragma once
// The program's windows on the simulated stage, made as the program entry makes them: a
// private HOME, the recording dialog service, the controller on COM1, then the main window
// (which sends the stage home) and every other window. Released in the right order.

#include "KRVLMain.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "TestSupport.h"

#include <memory>

class QAction;

class TProgramOnStage
{
public:
    TProgramOnStage();
    ~TProgramOnStage();
    TProgramOnStage(const TProgramOnStage &) = delete;
    TProgramOnStage &operator=(const TProgramOnStage &) = delete;

    // Creates the windows and shows the main window, which identifies the stepper; the
    // messages of the start are forgotten. False when the window did not appear.
    bool Start();
    QAction *Action(const char *name) const;
    // The commands the stage has sent once the line has been quiet for a moment.
    QStringList SentWhenQuiet() const;
    // Forgets what the stage has sent so far.
    void ClearSent();

    TTempHome home;
    TSimulatedPort port;
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmKRVLMain> window;
};
