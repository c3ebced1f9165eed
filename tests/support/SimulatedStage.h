#pragma once
// Helpers for tests that run a stage against the simulated controller on a real
// pseudo-terminal.

#include "CountedSerialDevices.h"
#include "StageSimOptions.h"
#include "StageSimulator.h"

#include <QByteArray>
#include <QString>

// The simulated controller serving port n ("COM" n): started at once, and KORVEL_COM<n> points
// at its device for as long as the object lives.
class TSimulatedPort
{
public:
    explicit TSimulatedPort(int portNumber = 1, const TStageSimOptions &options = {});
    ~TSimulatedPort();
    TSimulatedPort(const TSimulatedPort &) = delete;
    TSimulatedPort &operator=(const TSimulatedPort &) = delete;

    bool IsRunning() const { return sim.IsRunning(); }
    // The commands received, once at least count have arrived (or the time has run out).
    QStringList LogAfter(int count, int timeoutMs = 3000) const;
    // The log once every byte written to the controller so far is in it, and the same wait
    // before the log is forgotten: what came before an action is not taken for its commands.
    QStringList Logged() const;
    void ClearLogged();

    TStageSimulator sim;

private:
    // False, with a warning, when the time ran out first.
    bool WaitUntilLogged(int timeoutMs = 2000) const;

    TCountedSerialDevices counting;
    QByteArray variable;
    QByteArray savedValue;
};

// Points KORVEL_COM<n> at a path for as long as the object lives (a missing device, say).
class TPortDeviceOverride
{
public:
    TPortDeviceOverride(int portNumber, const QString &devicePath);
    ~TPortDeviceOverride();
    TPortDeviceOverride(const TPortDeviceOverride &) = delete;
    TPortDeviceOverride &operator=(const TPortDeviceOverride &) = delete;

private:
    QByteArray variable;
    QByteArray savedValue;
};

// globalShared (the trace file in the current HOME's documents folder) for as long as the
// object lives; create it after the test's TTempHome.
class TGlobalValuesScope
{
public:
    TGlobalValuesScope();
    ~TGlobalValuesScope();
    TGlobalValuesScope(const TGlobalValuesScope &) = delete;
    TGlobalValuesScope &operator=(const TGlobalValuesScope &) = delete;
};
