#include "FileOpenCounter.h"

#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

TFileOpenCounter::TFileOpenCounter(const QStringList &paths)
{
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return;
    for (const QString &path : paths) {
        // The kernel merges an event with the one queued before it when they are alike: the
        // closes keep two opens in a row from being counted as one.
        const int watch = inotify_add_watch(descriptor, QFile::encodeName(path).constData(),
                                            IN_OPEN | IN_CLOSE);
        if (watch >= 0)
            watches.insert(watch, path);
    }
}

TFileOpenCounter::~TFileOpenCounter()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

int TFileOpenCounter::Opens(const QString &path)
{
    ReadEvents();
    return opens.value(path);
}

void TFileOpenCounter::ReadEvents()
{
    if (descriptor < 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(descriptor, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & IN_OPEN)
                ++opens[watches.value(event->wd)];
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
}
