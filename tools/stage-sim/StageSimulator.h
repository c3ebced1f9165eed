#pragma once

#include "StageSimOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The simulated stage controller on a pseudo-terminal: a real peer for the
// application's serial layer. It serves on its own thread, so a test can
// block in serial calls while the controller answers.
//
// Each command is carried out and logged before its reply is written, so
// whoever has seen a reply also sees the command in Log() and its effect in
// Position(). A move is recognised when the next byte arrives or after the
// line has been idle for idleGapMs; "?" and "Q" are answered at once.
class TStageSimulator
{
public:
    static constexpr int idleGapMs = 5;

    explicit TStageSimulator(const TStageSimOptions &options = {});
    ~TStageSimulator(); // stops serving, removes the link
    TStageSimulator(const TStageSimulator &) = delete;
    TStageSimulator &operator=(const TStageSimulator &) = delete;

    bool Start(
        const QString &linkPath = {}); // opens the pty, optional symlink, serves on its own thread
    void Stop();
    bool IsRunning() const;
    QString ErrorString() const; // why Start() failed

    QString DevicePath() const; // the slave device, e.g. /dev/pts/7
    QStringList Log() const;    // commands received so far, same text as the log file lines
    void ClearLog();            // the in-memory log only; the file keeps its lines
    bool WaitForLogCount(int count,
                         int timeoutMs) const; // true once Log() has at least count entries
    int Position(char axis) const;             // 'X' or 'Y': the axis position the controller holds
    QByteArray ReceivedBytes() const;          // every byte received, raw
    // True when at least byteCount bytes have been received and every one of them is in the
    // log (none held back for more input or an idle gap).
    bool HasHandled(qint64 byteCount) const;

private:
    class TServer;
    TStageSimOptions m_options;
    std::unique_ptr<TServer> m_server;
    QString m_error;
};
