#include "DebugLoggingFile.h"

#include "Dialogs.h"
#include "KORlibUtils.h"
#include "Process.h"

#include <QDateTime>
#include <QDir>

QString DebugLoggingFileName(const QString &folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("DebugLogging") + ZeroPaddedInt(number, 2) +
                                 QStringLiteral(".dbg"));
}

QString ChooseDebugLoggingFile(const QString &folder, int numberOfFiles)
{
    for (int n = 0; n < numberOfFiles; ++n) {
        const QString name = DebugLoggingFileName(folder, n);
        if (!Process::FileExists(name))
            return name;
    }
    QString oldest;
    QDateTime oldestTime;
    for (int n = 0; n < numberOfFiles; ++n) {
        const QString name = DebugLoggingFileName(folder, n);
        const QDateTime modified = Process::FileModified(name);
        if (!modified.isValid()) {
            ShowMessage(QStringLiteral("Cannot determine age of file ") + name);
            continue;
        }
        if (oldest.isEmpty() || modified < oldestTime) {
            oldest = name;
            oldestTime = modified;
        }
    }
    return oldest;
}
