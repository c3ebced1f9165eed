#pragma once
// The test double of the process starter: records every program that would have been started
// and answers queries from a table. It installs itself for its lifetime.

#include "DesktopShell.h"

#include <QHash>
#include <QList>

struct TStartedProcess
{
    QString program;
    QStringList arguments;
    QString workingFolder;
    // Called with the exit code by a test, for a start that asked to be told of the end.
    std::function<void(int exitCode)> finished;
};

class TRecordingProcessStarter : public IProcessStarter
{
public:
    TRecordingProcessStarter();
    ~TRecordingProcessStarter() override;
    TRecordingProcessStarter(const TRecordingProcessStarter &) = delete;
    TRecordingProcessStarter &operator=(const TRecordingProcessStarter &) = delete;

    // Whether a start succeeds, and the error it gives when it does not.
    bool startSucceeds = true;
    QString startError = QStringLiteral("No such file or directory");
    // Outputs of queries, keyed by the program and its arguments joined by blanks; a query
    // not in the table fails.
    QHash<QString, QString> queryOutputs;

    QList<TStartedProcess> started;
    QStringList queries;

    bool StartDetached(const QString &program, const QStringList &arguments,
                       const QString &workingFolder, QString *error) override;
    bool StartWatched(const QString &program, const QStringList &arguments,
                      std::function<void(int exitCode)> finished, QString *error) override;
    bool RunForOutput(const QString &program, const QStringList &arguments,
                      QString &output) override;

private:
    IProcessStarter *previous;
};
