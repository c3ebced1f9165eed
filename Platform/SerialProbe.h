#pragma once
// Looking at a serial device without using it: whether one is there, and what the system says
// it is. Neither takes the device from a program that holds it or changes its line settings.

#include <QString>

struct TSerialProbe
{
    // A terminal device is there.
    bool present = false;
    // Another opener holds it for itself (a lock or exclusive mode): opening it for use would fail.
    bool held = false;
    // The device opened, but closing it again failed; handle is the descriptor that was open.
    bool closeFailed = false;
    int handle = -1;
};

// Opens the device at path for a moment, without exclusive mode and without touching its line
// settings, asks whether anyone holds its lock (a shared lock, given up with the close) and
// closes it at once. A device whose holder refuses every other opener is present and held.
TSerialProbe ProbeSerialDevice(const QString &path);

// One line about the device at path for the operator: the path, the device it leads to when it
// is a link, and for a USB adapter the product and serial number the system reports
// ("/dev/ttyUSB0: FT232R USB UART, serial number A1B2C3").
QString SerialDeviceDescription(const QString &path);
