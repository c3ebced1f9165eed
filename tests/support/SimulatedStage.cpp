/*
 * Serves a COM port number from a simulated controller by pointing an environment variable at its
 * pseudo-terminal, and puts the variable back afterwards. The port object compares the bytes
 * written to the device with those the simulator has handled, so that the log has caught up before
 * it is read or cleared. That wait is bounded, and after a timeout the log is used as it stands.
 */
#include "SimulatedStage.h"

#include "GlobalValues.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

QByteArray PortVariable(int portNumber)
{
    return "KORVEL_COM" + QByteArray::number(portNumber);
}

void RestoreVariable(const QByteArray &name, const QByteArray &value)
{
    // qgetenv gives a null array for an unset variable, so unset and set-but-empty are restored
    // differently.
    if (value.isNull())
        qunsetenv(name.constData());
    else
        qputenv(name.constData(), value);
}

} // namespace

TSimulatedPort::TSimulatedPort(int portNumber, const TStageSimOptions &options)
    : sim(options), variable(PortVariable(portNumber)), savedValue(qgetenv(variable.constData()))
{
    if (sim.Start()) {
        // The system reuses pseudo-terminal names, so a count kept under this path may stem from
        // an earlier device.
        ForgetBytesWrittenTo(sim.DevicePath());
        qputenv(variable.constData(), sim.DevicePath().toLocal8Bit());
    }
}

TSimulatedPort::~TSimulatedPort()
{
    sim.Stop();
    RestoreVariable(variable, savedValue);
}

QStringList TSimulatedPort::LogAfter(int count, int timeoutMs) const
{
    sim.WaitForLogCount(count, timeoutMs);
    return sim.Log();
}

bool TSimulatedPort::WaitUntilLogged(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!sim.HasHandled(BytesWrittenTo(sim.DevicePath()))) {
        if (timer.elapsed() >= timeoutMs) {
            qWarning("the simulated controller has not logged every byte written to it");
            return false;
        }
        QTest::qWait(1);
    }
    return true;
}

QStringList TSimulatedPort::Logged() const
{
    WaitUntilLogged();
    return sim.Log();
}

void TSimulatedPort::ClearLogged()
{
    WaitUntilLogged();
    sim.ClearLog();
}

TPortDeviceOverride::TPortDeviceOverride(int portNumber, const QString &devicePath)
    : variable(PortVariable(portNumber)), savedValue(qgetenv(variable.constData()))
{
    qputenv(variable.constData(), devicePath.toLocal8Bit());
}

TPortDeviceOverride::~TPortDeviceOverride()
{
    RestoreVariable(variable, savedValue);
}

TGlobalValuesScope::TGlobalValuesScope()
{
    globalShared = new CGlobalValues;
}

TGlobalValuesScope::~TGlobalValuesScope()
{
    delete globalShared;
    globalShared = nullptr;
}
