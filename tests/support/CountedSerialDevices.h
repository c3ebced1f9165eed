#pragma once
// The bytes written to each serial device, counted by a device that wraps the system's own: a
// test waits until the simulated controller has taken and logged that many before it reads or
// clears the controller's log, instead of guessing how long the line takes.

#include <QString>

// The bytes written so far to the device at this path by devices made while counting was on.
qint64 BytesWrittenTo(const QString &devicePath);
// Starts the count of a device path again (a new pseudo-terminal may take an old one's name).
void ForgetBytesWrittenTo(const QString &devicePath);

// New serial devices count what they write for as long as one of these lives (they nest). A
// test that sets a device factory of its own ends the counting until the last one goes.
class TCountedSerialDevices
{
public:
    TCountedSerialDevices();
    ~TCountedSerialDevices();
    TCountedSerialDevices(const TCountedSerialDevices &) = delete;
    TCountedSerialDevices &operator=(const TCountedSerialDevices &) = delete;
};
