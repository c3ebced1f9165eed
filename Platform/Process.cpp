#include "Process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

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

#ifndef Q_OS_WIN
namespace {
int signalPipe[2] = {-1, -1};

void WriteSignalByte(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void CloseGracefullyOnTerminationSignals(std::function<void()> onSignal)
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal();
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}
#else
void CloseGracefullyOnTerminationSignals(std::function<void()>) {}
#endif

void SleepMs(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

namespace {

TPauseClock &PauseClock()
{
    static TPauseClock clock;
    return clock;
}

// How often a pause looks at its clock and its stop condition: well inside the half second in
// which a button pressed during a pause must act.
constexpr int pausePollMs = 20;

} // namespace

void SetPauseClock(TPauseClock clock)
{
    PauseClock() = std::move(clock);
}

void PauseResponsively(qint64 milliseconds, const std::function<bool()> &stop)
{
    if (milliseconds <= 0 || (stop && stop()) || !QCoreApplication::instance())
        return;
    QElapsedTimer steady;
    steady.start();
    const TPauseClock clock = PauseClock();
    auto now = [&] { return clock ? clock() : steady.elapsed(); };
    const qint64 begun = now();
    QEventLoop pause;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &pause, [&] {
        if ((stop && stop()) || now() - begun >= milliseconds)
            pause.quit();
    });
    watch.start(pausePollMs);
    pause.exec();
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
