// Every loader of stored settings on any bytes in the store's files: the logging options, the
// global values, the slide and (for some inputs, as it opens a port) the stage. Each ends, and
// the slide's area of interest lies within the travel.

#include "FuzzSupport.h"
#include "GlobalValues.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "Registry.h"
#include "StageSimulator.h"
#include "SteppingStage.h"
#include "TextFile.h"

#include <QDir>
#include <memory>

namespace {

QString StoreFile(const char *key)
{
    return TRegistry::StoreLocation() + "/Software/" + key + ".ini";
}

// The stage that the slide is loaded against, on a simulated controller that answers at once.
TSteppingStage &Stage()
{
    static TStageSimulator *simulator = [] {
        auto *sim = new TStageSimulator;
        sim->Start();
        qputenv("KORVEL_COM1", QFile::encodeName(sim->DevicePath()));
        globalShared = new CGlobalValues;
        return sim;
    }();
    Q_UNUSED(simulator);
    static TSteppingStage *stage = [] {
        auto *made = new TSteppingStage;
        made->Start();
        return made;
    }();
    return *stage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    TSteppingStage &fixedStage = Stage();
    QDir().mkpath(TRegistry::StoreLocation() + "/Software");
    TFuzzInput input(data, size);
    // The stage takes a tenth of a second to open its port and go home: it loads for inputs
    // that begin with 0xA5, at most one run in 64 (the first such input always, so that a
    // single input found failing fails again).
    static int runsSinceStage = 63;
    bool withStage = input.Byte() == 0xA5 && ++runsSinceStage >= 64;
    if (withStage)
        runsSinceStage = 0;
    WriteBytesAtomically(StoreFile("KorvelShared"), input.Bytes(2048));
    WriteBytesAtomically(StoreFile("KorvelLite"), input.Rest());
    {
        CKLState state;
        FUZZ_CHECK(state.nHeaderLines >= 0, QString::number(state.nHeaderLines));
    }
    {
        CGlobalValues values;
    }
    std::unique_ptr<TSteppingStage> ownStage;
    if (withStage) {
        ownStage = std::make_unique<TSteppingStage>();
        ownStage->Start();
    }
    TSteppingStage &stage = ownStage ? *ownStage : fixedStage;
    {
        TMicroscopeSlide slide(&stage, 0);
        FUZZ_CHECK(slide.areaOfInterest.Left >= stage.minExtensionX &&
                       slide.areaOfInterest.Right <= stage.maxExtensionX,
                   QStringLiteral("%1 .. %2").arg(slide.areaOfInterest.Left).arg(slide.areaOfInterest.Right));
    }
    // The trace file would grow with every run.
    QFile::remove(QDir::homePath() + "/Documents/DebugStepper.txt");
    return 0;
}
