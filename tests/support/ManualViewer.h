#pragma once
// A desktop whose PDF viewer is Evince, and the manual installed in a private HOME: opening
// the help records the viewer's command line (nothing is started), so that a test sees at
// which topic a window opens the manual.

#include "RecordingProcessStarter.h"
#include "TestSupport.h"

#include <QStringList>

class TManualViewer
{
public:
    explicit TManualViewer(const TTempHome &home);
    ~TManualViewer();
    TManualViewer(const TManualViewer &) = delete;
    TManualViewer &operator=(const TManualViewer &) = delete;

    // The named destinations the viewer was asked to open, in order.
    QStringList OpenedTopics() const;

    TRecordingProcessStarter starter;
};
