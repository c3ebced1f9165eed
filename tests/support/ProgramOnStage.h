#pragma once
// The whole program on the simulated stage: a private HOME, the simulator serving COM1, the
// recording dialog service and the main window with every other window, made and released in
// the right order. For tests of the runs as the main window starts them.

#include "KRVLMain.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "TestSupport.h"

#include <memory>

class QAction;

class TProgramOnStage
{
public:
    TProgramOnStage() = default;
    ~TProgramOnStage();
    TProgramOnStage(const TProgramOnStage &) = delete;
    TProgramOnStage &operator=(const TProgramOnStage &) = delete;

    // Creates the windows and shows the main one (the stage goes home), gives the slide an area
    // that lets logging start and forgets the start-up's messages.
    void Start();
    QString Documents(const QString &name) const;
    QAction *Action(const char *name) const;
    // The commands the stage has sent, once every byte it wrote is in the controller's log.
    QStringList SentWhenQuiet() const;
    // Forgets what the stage has sent so far.
    void ClearSent();

    TTempHome home;
    TSimulatedPort port;
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmKRVLMain> window;
};
