#pragma once
// The whole program on the simulated stage, as a user starts it: a private HOME, the
// simulator serving COM1, the recording dialog service, and the main window with every other
// window created after it.

#include "RecordingDialogs.h"
#include "StageSimulator.h"
#include "TestSupport.h"

#include <QStringList>
#include <memory>

class TfrmKRVLMain;

class TProgramOnStage
{
public:
    TProgramOnStage();
    // Closes the main window if it is still open and forgets the windows.
    ~TProgramOnStage();
    TProgramOnStage(const TProgramOnStage &) = delete;
    TProgramOnStage &operator=(const TProgramOnStage &) = delete;

    bool SimulatorRunning() const { return sim.IsRunning(); }
    // Creates the windows and shows the main window; the messages of the start are cleared.
    bool Start();
    // Closes the main window (which saves what it keeps) and deletes the windows.
    void Close();
    // The commands received since the last call, once count of them have arrived.
    QStringList SentSince(int count);

    TTempHome home;
    TStageSimulator sim;
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmKRVLMain> window;

private:
    int seen = 0;
};
