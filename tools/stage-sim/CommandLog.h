#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>

// The lines of what the controller received, kept in memory for tests and,
// when a file is named, written there one line at a time as they come
// (each line reaches the file before the command is answered).
class TCommandLog
{
public:
    TCommandLog() = default;
    TCommandLog(const TCommandLog &) = delete;
    TCommandLog &operator=(const TCommandLog &) = delete;
    ~TCommandLog();

    // Creates or empties the file. False, with the reason in error, if it cannot.
    bool OpenFile(const QString &path, QString &error);
    void CloseFile();

    void Append(const QString &line);
    QStringList Lines() const;
    void Clear();
    bool WaitForCount(int count, int timeoutMs) const;

private:
    void WriteToFile(const QString &line);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    QStringList m_lines;
    int m_fd = -1;
};
