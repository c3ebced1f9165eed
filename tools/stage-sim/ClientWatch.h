#pragma once

#include <QString>

// Notices when the last client has closed the device, by watching the opens
// and closes of the device node. Descriptors the simulator opened before the
// watch began are not counted.
class TClientWatch
{
public:
    TClientWatch() = default;
    TClientWatch(const TClientWatch &) = delete;
    TClientWatch &operator=(const TClientWatch &) = delete;
    ~TClientWatch();

    bool Start(const QString &devicePath);
    void Stop();
    int Fd() const { return m_fd; } // readable when opens or closes happened

    // Reads what happened; true when the device went from used to unused.
    bool LastClientLeft();

private:
    int m_fd = -1;
    int m_clients = 0;
};
