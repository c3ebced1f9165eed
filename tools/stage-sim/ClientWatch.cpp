/*
 * Counts opens and closes of a device node through a non-blocking inotify descriptor. Start begins
 * afresh from zero, and LastClientLeft drains the queued events, carrying the count over from one
 * call to the next.
 */
#include "ClientWatch.h"

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

TClientWatch::~TClientWatch()
{
    Stop();
}

bool TClientWatch::Start(const QString &devicePath)
{
    Stop();
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    if (inotify_add_watch(m_fd, QFile::encodeName(devicePath).constData(), IN_OPEN | IN_CLOSE) <
        0) {
        Stop();
        return false;
    }
    return true;
}

void TClientWatch::Stop()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_clients = 0;
}

bool TClientWatch::LastClientLeft()
{
    if (m_fd < 0)
        return false;
    bool closed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_clients;
            // A close at count zero comes from a descriptor opened before the watch, so it must
            // not drive the count negative.
            if ((event->mask & IN_CLOSE) && m_clients > 0) {
                --m_clients;
                closed = true;
            }
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    // A close followed by a new open in the same batch gives false, since the device is in use
    // again.
    return closed && m_clients == 0;
}
