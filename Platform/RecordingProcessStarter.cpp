/*
 * Nothing is run here: starts go into one list, queries into another, and the result comes from
 * fields the test sets. The object replaces the installed starter while it lives.
 */
#include "RecordingProcessStarter.h"

TRecordingProcessStarter::TRecordingProcessStarter() : previous(InstalledProcessStarter())
{
    InstallProcessStarter(this);
}

TRecordingProcessStarter::~TRecordingProcessStarter()
{
    if (InstalledProcessStarter() == this)
        InstallProcessStarter(previous);
}

bool TRecordingProcessStarter::StartDetached(const QString &program, const QStringList &arguments,
                                             const QString &workingFolder, QString *error)
{
    // Recorded before the outcome is decided, so a refused start is listed too.
    started.append({program, arguments, workingFolder, {}});
    if (!startSucceeds && error)
        *error = startError;
    return startSucceeds;
}

bool TRecordingProcessStarter::StartWatched(const QString &program, const QStringList &arguments,
                                            std::function<void(int exitCode)> finished,
                                            QString *error)
{
    // The callback is only stored; the test calls it to play the program's end.
    started.append({program, arguments, QString(), std::move(finished)});
    if (!startSucceeds && error)
        *error = startError;
    return startSucceeds;
}

bool TRecordingProcessStarter::RunForOutput(const QString &program, const QStringList &arguments,
                                            QString &output)
{
    // Program "git" with arguments "status" and "-s" gives the key "git status -s". A key missing
    // from the table leaves output untouched.
    const QString query = (QStringList{program} + arguments).join(QLatin1Char(' '));
    queries << query;
    if (!queryOutputs.contains(query))
        return false;
    output = queryOutputs.value(query);
    return true;
}
