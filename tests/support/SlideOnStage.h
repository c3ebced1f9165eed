#pragma once
// A slide lying on a stage that talks to the simulated controller, with a private HOME, the
// recording dialog service and globalShared: what a test of the slide model or of a window
// built on it needs, made and released in the right order.

#include "MicroscopeSlide.h"
#include "RecordingDialogs.h"
#include "SimulatedStage.h"
#include "SteppingStage.h"
#include "TestSupport.h"

#include <QStringList>
#include <memory>

class TSlideOnStage
{
public:
    // Starts the simulator and the stage (which sends it home); the slide is made by
    // MakeSlide, so that a test can store registry values first.
    explicit TSlideOnStage(const TStageSimOptions &options = {});
    ~TSlideOnStage();
    TSlideOnStage(const TSlideOnStage &) = delete;
    TSlideOnStage &operator=(const TSlideOnStage &) = delete;

    TMicroscopeSlide &MakeSlide(qint32 nSkips = 0);
    // Destroys the slide (which saves its settings).
    void ReleaseSlide();
    // The commands the stage sends from now on, once at least count have arrived.
    void ClearSent();
    QStringList Sent(int count, int timeoutMs = 3000) const;

    TTempHome home;
    TRecordingDialogs dialogs;
    TGlobalValuesScope global;
    TSimulatedPort port;
    std::unique_ptr<TSteppingStage> stage;
    std::unique_ptr<TMicroscopeSlide> slide;
};

// A rectangle of 20 000 x 10 000 at (1000, 1000) with a target of 100 points: an area that
// lets logging start.
void GiveSlideALoggableArea(TMicroscopeSlide &slide);

// The two commands a move of both axes to (x, y) puts on the line: "0X" and "0Y", each with
// four hexadecimal digits.
QStringList AxisCommands(qint32 x, qint32 y);

// Writes one string value under \Software\KorvelShared.
void StoreSharedValue(const QString &name, const QString &value);

// An area of interest given by its corners.
TRect AreaWithCorners(qint32 left, qint32 bottom, qint32 right, qint32 top);
// The value's text, or a null QString when it is not stored.
QString StoredSharedValue(const QString &name);
