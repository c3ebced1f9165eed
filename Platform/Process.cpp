#include "Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

TSingleInstanceGuard::TSingleInstanceGuard(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    path = folder + QLatin1Char('/') + name + QStringLiteral(".lock");
    lock = std::make_unique<QLockFile>(path);
    // A live instance may run for days: only an owner that is gone makes the lock stale.
    lock->setStaleLockTime(0);
}

TSingleInstanceGuard::~TSingleInstanceGuard() = default;

bool TSingleInstanceGuard::TryAcquire()
{
    if (lock->isLocked())
        return true;
    if (lock->tryLock(0))
        return true;
    // tryLock already takes over a lock whose process has died; one more attempt covers a
    // lock file left behind unreadable.
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, application;
        if (!lock->getLockInfo(&pid, &host, &application)) {
            lock->removeStaleLockFile();
            return lock->tryLock(0);
        }
    }
    return false;
}

bool TSingleInstanceGuard::IsHeld() const
{
    return lock->isLocked();
}

QString TSingleInstanceGuard::LockFilePath() const
{
    return path;
}

namespace Process {

void SleepMs(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QDateTime FileModified(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

bool DeleteFileAt(const QString &path)
{
    return QFile::remove(path);
}

} // namespace Process
