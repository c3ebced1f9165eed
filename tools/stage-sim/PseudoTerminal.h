#pragma once

#include <QString>

// A pseudo-terminal pair set up as a raw serial line: nothing echoed or
// translated, whether or not a client configures it. The simulator keeps its
// own descriptor on the device side open, so a client may close and re-open
// the device any number of times without the controller side seeing a hang-up.
class TPseudoTerminal
{
public:
    TPseudoTerminal() = default;
    TPseudoTerminal(const TPseudoTerminal &) = delete;
    TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;
    ~TPseudoTerminal();

    bool Open(QString &error);
    void Close();
    bool IsOpen() const { return m_master >= 0; }

    int ControllerFd() const { return m_master; } // non-blocking
    QString DevicePath() const { return m_devicePath; }

    // Lifts an exclusive-use lock (TIOCEXCL) that a client left behind: the
    // lock outlives the client's close, and would refuse its next open.
    void LiftExclusiveUse();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
};
