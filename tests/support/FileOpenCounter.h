#pragma once
// Counts the opens of files as the kernel sees them (inotify), by this process or any other,
// from the counter's creation on: what shows how often a file is read without a hook in the
// program.

#include <QHash>
#include <QString>
#include <QStringList>

class TFileOpenCounter
{
public:
    explicit TFileOpenCounter(const QStringList &paths);
    ~TFileOpenCounter();
    TFileOpenCounter(const TFileOpenCounter &) = delete;
    TFileOpenCounter &operator=(const TFileOpenCounter &) = delete;

    bool IsWatching() const { return descriptor >= 0 && watches.size() > 0; }
    // The opens of the file so far. The kernel queues an open's event before the open
    // returns, so every open made before the call is counted.
    int Opens(const QString &path);

private:
    void ReadEvents();

    int descriptor = -1;
    QHash<int, QString> watches;
    QHash<QString, int> opens;
};
