/*
 * Keeps received lines in memory and copies each to a file while one is open. One mutex guards
 * both the list and the descriptor, so threads can append, read and wait together. Clear empties
 * only the memory; the file keeps its lines.
 */
#include "CommandLog.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TCommandLog::~TCommandLog()
{
    CloseFile();
}

bool TCommandLog::OpenFile(const QString &path, QString &error)
{
    // CloseFile locks the same non-recursive mutex, so it has to run before the lock is taken
    // below.
    CloseFile();
    const int fd =
        open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = QStringLiteral("cannot open the log file %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fd = fd;
    return true;
}

void TCommandLog::CloseFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void TCommandLog::Append(const QString &line)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.append(line);
        // Writing under the lock keeps the file in the same order as the list.
        WriteToFile(line);
    }
    m_grown.notify_all();
}

QStringList TCommandLog::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void TCommandLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

bool TCommandLog::WaitForCount(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is tested before sleeping, so one already reached returns at once; a timeout gives
    // false.
    return m_grown.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_lines.size() >= count; });
}

// Written with one unbuffered call per line, so a reader of the file sees
// whole lines as soon as the command has been received.
void TCommandLog::WriteToFile(const QString &line)
{
    if (m_fd < 0)
        return;
    const QByteArray bytes = line.toLatin1() + '\n';
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the line, so the rest is sent from done onwards.
        const ssize_t n = write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}
