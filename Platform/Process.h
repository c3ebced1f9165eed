#pragma once
// Process-level facilities: the single-instance guard, pauses, pending events and file times.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;

// One running copy per user: the first process to acquire the named guard holds it until it
// ends. A process that crashed leaves no stuck guard: a lock whose owner has gone is taken over.
class TSingleInstanceGuard
{
public:
    explicit TSingleInstanceGuard(const QString &name);
    ~TSingleInstanceGuard();
    bool TryAcquire();
    bool IsHeld() const;
    QString LockFilePath() const;

private:
    std::unique_ptr<QLockFile> lock;
    QString path;
};

namespace Process {

// Runs onSignal on the event loop when the process is asked to end (SIGTERM, SIGINT, SIGHUP:
// a log-out, a shutdown, Ctrl+C in a terminal), so the program can close as if the user had
// closed it and save what it keeps. Call once, after the application object exists.
void CloseGracefullyOnTerminationSignals(std::function<void()> onSignal);

void SleepMs(int milliseconds);
// Waits the given time while the event loop goes on (the windows repaint and take clicks),
// ending as soon as stop, asked every 20 ms, says so. Nothing sleeps on the thread.
void PauseResponsively(qint64 milliseconds, const std::function<bool()> &stop = {});
// The milliseconds-since-some-moment clock that pauses are measured on; empty (the default)
// is the system's steady clock. Tests set a clock they move on themselves.
using TPauseClock = std::function<qint64()>;
void SetPauseClock(TPauseClock clock);
// Lets the event loop handle what is waiting (painting, input) during a long operation.
void ProcessPendingEvents();
bool FileExists(const QString &path);
// The last modification time; invalid when the file does not exist.
QDateTime FileModified(const QString &path);
bool DeleteFileAt(const QString &path);

} // namespace Process
